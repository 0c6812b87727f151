// The three build lists in their exact form: the compile list and the marker it removes, the
// link list with link-clause files, libraries and the run-time library, and the make list's
// blocks per clause and makefile.
#include <gtest/gtest.h>

#include <filesystem>

#include "compfile.h"
#include "linkfile.h"
#include "makefile.h"
#include "pass3_fixture.h"
#include "runtime_environment.h"

namespace fs = std::filesystem;

namespace {

class build_lists : public ::testing::Test {
protected:
    void SetUp() override {
        fresh_pass3_state();
        ulc_env &env = mgrs::env();
        env.c_compiler = "gcc";
        env.c_options = {"-std=gnu17", "-O2"};
        env.linker = "ld-cc";
        env.link_options = {"-g"};
        env.make_utility = "gmake";
        env.make_options = {"-s", "-s"};
        env.eiffel_dir = "/inst/";
    }
};

TEST_F(build_lists, compile_list_in_byte_order_with_the_debug_option_last) {
    write_file("prog.p/cc.suc", "");
    compfile list;
    list.make();
    list.add_class_file(9, "C");
    list.add_class_file(10, "C");
    list.add_class_file(9, "S");
    list.add_class_file(9, "C");
    list.add_main();
    list.add_emain();
    list.add_els();
    list.close();
    EXPECT_EQ(file_text("prog.p/compile.dat"),
              "N: gcc\nO: -std=gnu17\nO: -O2\nO: -DEDEBUG\nF: C10\nF: C9\nF: S9\nF: els\nF: emain\nF: "
              "main\nE:\n");
    EXPECT_FALSE(fs::exists("prog.p/cc.suc"));
}

// Nothing to compile: the marker of the last build stays, and so does its program.
TEST_F(build_lists, an_empty_compile_list_keeps_the_marker) {
    mgrs::env().optimize = true;
    write_file("prog.p/cc.suc", "");
    compfile list;
    list.make();
    list.close();
    EXPECT_EQ(file_text("prog.p/compile.dat"), "N: gcc\nO: -std=gnu17\nO: -O2\nE:\n");
    EXPECT_TRUE(fs::exists("prog.p/cc.suc"));
}

TEST_F(build_lists, link_list_with_link_clause_files_and_libraries) {
    linkfile list;
    list.make();
    list.add_object(12, "C");
    list.add_object(12, "S");
    list.add_link_file("obj/domain.o");  // "main." only later in the name: the generated main stays
    list.add_lib("-lm");
    list.add_lib("x11");
    list.add_lib("-lm");
    list.close();
    EXPECT_EQ(file_text("prog.p/link.dat"),
              "N: ld-cc\nO: -g\nF: obj/domain.o\nF: prog.p/C12\nF: prog.p/S12\n"
              "F: prog.p/els\nF: prog.p/emain\nF: prog.p/main\nL: -lm\nL: x11\n"
              "R: /inst/run3/run3dbg\nE:\n");
}

TEST_F(build_lists, a_users_main_replaces_the_generated_one) {
    mgrs::env().optimize = true;
    linkfile list;
    list.make();
    list.add_link_file("user/main.o");
    list.add_link_file("main.");  // too short for a main object
    list.close();
    EXPECT_EQ(file_text("prog.p/link.dat"),
              "N: ld-cc\nO: -g\nF: main.\nF: prog.p/els\nF: prog.p/emain\n"
              "F: user/main.o\nR: /inst/run3/run3opt\nE:\n");
}

TEST_F(build_lists, make_list_blocks_per_clause_and_makefile) {
    write_file("prog.p/make.dat", "old\n");
    makefile list;
    list.make();
    EXPECT_EQ(file_text("prog.p/make.dat"), "");
    list.add_option("-k");
    list.add_option("-k");
    list.add_file("b.mk");
    list.add_file("a.mk");
    list.add_file("b.mk");
    list.flush_group();
    list.add_file("c.mk");
    list.flush_group();
    list.flush_group();  // a clause without makefiles gives no block
    list.close();
    EXPECT_EQ(file_text("prog.p/make.dat"),
              "N: gmake\nO: -k\nO: -s\nO: -s\nF: a.mk\nE:\nN: gmake\nO: -k\nO: -s\nO: -s\nF: b.mk\nE:\n"
              "N: gmake\nO: -s\nO: -s\nF: c.mk\nE:\n");
}

}  // namespace
