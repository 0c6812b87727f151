// Pass 3's driver over a system whose classes need no translation: the lists a run writes
// with and without "cc.suc", a class whose C file changed, a class that left the system, the
// description's link, lib and make clauses, and an interrupt that still leaves the lists.
#include "npass3.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>

#include "cl_desc.h"
#include "lstrings.h"
#include "pass3_fixture.h"
#include "runtime_environment.h"
#include "s_type.h"
#include "ulc_exception.h"
#include "universe.h"
#include "versions.h"

namespace fs = std::filesystem;

namespace {

class pass3_lists : public ::testing::Test {
protected:
    void SetUp() override {
        fresh_pass3_state();
        mgrs::edbase().lstr_path = "prog.p/literals.db";
        ulc_env &env = mgrs::env();
        env.c_compiler = "cc";
        env.c_options = {"-O"};
        env.linker = "cc";
        env.link_options = {};
        env.eiffel_dir = "/inst/";
        p = cls("p");
        r = cls("r");
        none = globals::none_class_code();
        class_mgr &classes = mgrs::class_mgr();
        for (int32_t c : {p, r, none}) classes.desc(c).base_class = c;
        classes.desc(p).depth = 1;
        classes.enqueue_sorted(p, 1);
        classes.enqueue_sorted(r, 0);
        classes.enqueue_sorted(none, 0);
        // New descriptors come with reasons 1 to 3: these classes are translated already.
        for (int32_t c : {p, r, none})
            for (int32_t reason = 1; reason <= comp_mgr::reason_count; reason++)
                mgrs::comp_mgr().clear_reason(c, reason);
        universe &u = globals::universe();
        u = universe();
        u.set_root("r", "make");
    }

    // One pass 3; the result is its console output.
    std::string run() {
        ::testing::internal::CaptureStdout();
        npass3().execute();
        return ::testing::internal::GetCapturedStdout();
    }

    std::string link_list(const std::string &objects) {
        return "N: cc\n" + objects +
                "F: prog.p/els\nF: prog.p/emain\nF: prog.p/main\nR: /inst/run3/run3dbg\nE:\n";
    }

    // p has a versions set of its own, so a selector file.
    void give_p_a_selector() {
        str("f");
        auto f = std::make_shared<fdesc>();
        f->flags = fdesc::attribute_bit;
        f->origin_and_seed = f->last_redefinition = seed("f", p);
        mgrs::class_mgr().desc(p).feat_list[str("f")] = f;
        mgrs::vers_mgr().add_version(seed("f", r), seed("f", p));
        ASSERT_FALSE(mgrs::vers_mgr().update_attribute(seed("f", p)));
    }

    int32_t p = 0, r = 0, none = 0;
};

TEST_F(pass3_lists, without_the_marker_every_file_is_listed) {
    give_p_a_selector();
    EXPECT_EQ(run(), "Pass 3 : 0/2 Classes recompiled.            \n");
    EXPECT_EQ(file_text("prog.p/compile.dat"),
              "N: cc\nO: -O\nO: -DEDEBUG\nF: C" + n(p) + "\nF: C" + n(r) + "\nF: S" + n(p) +
                      "\nF: els\nF: emain\nF: main\nE:\n");
    EXPECT_EQ(file_text("prog.p/link.dat"),
              link_list("F: prog.p/C" + n(p) + "\nF: prog.p/C" + n(r) + "\nF: prog.p/S" + n(p) + "\n"));
    EXPECT_EQ(file_text("prog.p/make.dat"), "");
    for (const char *file : {"emain.c", "main.c", "edcr.h"})
        EXPECT_TRUE(fs::exists("prog.p/" + std::string(file)));
    const std::string selectors = "prog.p/S" + n(p) + ".c";
    std::string written = file_text(selectors);
    EXPECT_NE(written, "");
    // Again without the marker: the selector file is listed, but its sets did not change, so
    // it is not written again; a missing one is.
    write_file(selectors, "kept");
    std::string listed = file_text("prog.p/compile.dat");
    run();
    EXPECT_EQ(file_text("prog.p/compile.dat"), listed);
    EXPECT_EQ(file_text(selectors), "kept");
    fs::remove(selectors);
    run();
    EXPECT_EQ(file_text(selectors), written);
    EXPECT_EQ(file_text("prog.p/compile.dat"), listed);
}

// After a successful build nothing changed lists nothing and keeps the marker; a class whose
// C file changed is listed alone, the marker goes, and the reasons are spent.
TEST_F(pass3_lists, with_the_marker_only_what_changed) {
    give_p_a_selector();
    run();
    write_file("prog.p/cc.suc", "");
    run();
    EXPECT_EQ(file_text("prog.p/compile.dat"), "N: cc\nO: -O\nO: -DEDEBUG\nE:\n");
    EXPECT_TRUE(fs::exists("prog.p/cc.suc"));
    EXPECT_EQ(file_text("prog.p/link.dat"),
              link_list("F: prog.p/C" + n(p) + "\nF: prog.p/C" + n(r) + "\nF: prog.p/S" + n(p) + "\n"));
    mgrs::comp_mgr().set_reason(r, 4);
    mgrs::comp_mgr().set_reason(p, 7);
    run();
    EXPECT_EQ(file_text("prog.p/compile.dat"), "N: cc\nO: -O\nO: -DEDEBUG\nF: C" + n(r) + "\nE:\n");
    EXPECT_FALSE(fs::exists("prog.p/cc.suc"));
    EXPECT_EQ(mgrs::comp_mgr().reasons_of(r), 0);
    // Reason 7 asks for the selector file only together with reason 5, which rewrites it.
    mgrs::comp_mgr().set_reason(p, 5);
    mgrs::comp_mgr().set_reason(p, 7);
    write_file("prog.p/cc.suc", "");
    run();
    EXPECT_EQ(file_text("prog.p/compile.dat"), "N: cc\nO: -O\nO: -DEDEBUG\nF: S" + n(p) + "\nE:\n");
}

TEST_F(pass3_lists, a_class_that_left_the_system_loses_its_files) {
    int32_t d = cls("d");
    for (const std::string &file : {"C" + n(d) + ".c", "S" + n(d) + ".c", "H" + n(d) + ".h"})
        write_file("prog.p/" + file, "");
    mgrs::comp_mgr().class_dropped(d);
    run();
    for (const std::string &file : {"C" + n(d) + ".c", "S" + n(d) + ".c", "H" + n(d) + ".h"})
        EXPECT_FALSE(fs::exists("prog.p/" + file)) << file;
    EXPECT_EQ(file_text("prog.p/link.dat"), link_list("F: prog.p/C" + n(p) + "\nF: prog.p/C" + n(r) + "\n"));
    EXPECT_EQ(mgrs::comp_mgr().reasons_of(d), 0);
}

TEST_F(pass3_lists, link_lib_and_make_clauses) {
    universe &u = globals::universe();
    u.set_link({link_clause{{"user/main.o", "x.o"}}});
    u.set_lib({lib_clause{{"m", "z"}}, lib_clause{{"m"}}});
    u.set_make({make_clause{{"-k"}, {"b.mk", "a.mk"}}, make_clause{{}, {"c.mk"}}});
    mgrs::env().make_utility = "make";
    mgrs::env().make_options = {"-s"};
    run();
    EXPECT_EQ(file_text("prog.p/link.dat"),
              "N: cc\nF: prog.p/C" + n(p) + "\nF: prog.p/C" + n(r) +
                      "\nF: prog.p/els\nF: prog.p/emain\nF: user/main.o\nF: x.o\nL: m\nL: z\n"
                      "R: /inst/run3/run3dbg\nE:\n");
    EXPECT_EQ(file_text("prog.p/make.dat"),
              "N: make\nO: -k\nO: -s\nF: a.mk\nE:\nN: make\nO: -k\nO: -s\nF: b.mk\nE:\n"
              "N: make\nO: -s\nF: c.mk\nE:\n");
}

// The interrupt is seen after the first class: the lists are written as far as they go.
TEST_F(pass3_lists, an_interrupt_ends_the_pass_with_the_lists_written) {
    write_file("prog.p/cc.suc", "");
    rt_bridge::catch_signal(10037);
    raise(SIGINT);
    ::testing::internal::CaptureStdout();
    try {
        npass3().execute();
        ADD_FAILURE() << "no exception";
    } catch (const ulc_exception &e) {
        EXPECT_EQ(e.routine(), "Pass 3");
        EXPECT_EQ(e.tag(), "aborted by user");
    }
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(file_text("prog.p/compile.dat"), "N: cc\nO: -O\nO: -DEDEBUG\nE:\n");
    EXPECT_EQ(file_text("prog.p/link.dat"), link_list(""));
    EXPECT_TRUE(fs::exists("prog.p/cc.suc"));
}

}  // namespace
