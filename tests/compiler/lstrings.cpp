// The literal-string table: indexes fixed at first registration and kept across runs, the
// exact "els.h" and "els.c", files rewritten only when a literal was added, and every byte
// value of a literal kept exactly by the compiled "els.c".
#include "lstrings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "c_literal.h"
#include "edbase.h"
#include "gcc_check.h"
#include "mgrs.h"
#include "runtime_environment.h"
#include "str_mgr.h"

namespace fs = std::filesystem;

namespace {

const std::string separator = "/*------------------------------------------------------------------*/\n";

class lstrings_test : public ::testing::Test {
protected:
    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directory(dir);
        unlink("names.db");
        mgrs::edbase().str_path = "names.db";
    }
    // The index that the table gives the raw text, registered by its C form.
    static int32_t index(lstrings &t, const std::string &raw) {
        t.index_of(mgrs::str_mgr().string_code(c_literal(raw)));
        return t.last_index();
    }
    static int32_t code(const std::string &raw) { return mgrs::str_mgr().string_code(c_literal(raw)); }
    static long mtime_ns(const std::string &path) {
        struct stat st {};
        stat(path.c_str(), &st);
        return st.st_mtim.tv_sec * 1000000000L + st.st_mtim.tv_nsec;
    }
    const std::string dir = "cluster";
    const std::string db = "cluster/edb12_10.db";
};

TEST_F(lstrings_test, empty_table_gives_the_bare_files) {
    lstrings t;
    t.make(db);
    t.store(db, dir);
    EXPECT_EQ(file_text(dir + "/els.h"), "extern CHARACTER  *ELSA [];\n" + separator + "\n");
    EXPECT_EQ(file_text(dir + "/els.c"),
              "#include    \"eiffel.h\"\n" + separator + "CHARACTER    *ELSA [] = {\n(CHARACTER *) 0\n};\n" +
                      separator);
    expect_compiles(dir + "/els.c");
}

TEST_F(lstrings_test, exact_files_and_indexes_kept_across_runs) {
    {
        lstrings t;
        t.make(db);
        EXPECT_EQ(index(t, "hello"), 0);
        EXPECT_EQ(index(t, "a \"q\"\n"), 1);
        EXPECT_TRUE(t.changed());
        t.set_unchanged();
        EXPECT_EQ(index(t, "hello"), 0);  // again: same index, no change
        EXPECT_FALSE(t.changed());
        EXPECT_EQ(index(t, std::string("x\0y", 3)), 2);
        t.store(db, dir);
    }
    int32_t h = code("hello"), q = code("a \"q\"\n"), z = code(std::string("x\0y", 3));
    auto s = [](long n) { return std::to_string(n); };
    EXPECT_EQ(file_text(dir + "/els.h"),
              "extern CHARACTER  *ELSA [];\n" + separator + "\n" +  //
                      "#define ELS" + s(h) + "    RTC2_literal (ELSA [0], 5)\n" + "#define ELSP" + s(h) +
                      "    ELSA [0]\n" + "#define ELS" + s(q) + "    RTC2_literal (ELSA [1], 6)\n" +
                      "#define ELSP" + s(q) + "    ELSA [1]\n" + "#define ELS" + s(z) +
                      "    RTC2_literal (ELSA [2], 3)\n" + "#define ELSP" + s(z) + "    ELSA [2]\n");
    EXPECT_EQ(file_text(dir + "/els.c"),
              "#include    \"eiffel.h\"\n" + separator + "CHARACTER    *ELSA [] = {\n" +
                      "(CHARACTER *) \"hello\",\n" + "(CHARACTER *) \"a \\\"q\\\"\\012\",\n" +
                      "(CHARACTER *) \"x\\000y\",\n" + "(CHARACTER *) 0\n};\n" + separator);
    expect_compiles(dir + "/els.c");
    // The macros as the class files use them.
    write_file(dir + "/uses_els.c",
               "#include \"eiffel.h\"\n#include \"els.h\"\nOBJREF f (void) { return ELS" + s(z) +
                       "; }\nCHARACTER *g (void) { return ELSP" + s(h) + "; }\n");
    expect_compiles(dir + "/uses_els.c");
    fs::remove(dir + "/uses_els.c");

    // A second run with the same literals rewrites neither file.
    long h_date = mtime_ns(dir + "/els.h"), c_date = mtime_ns(dir + "/els.c");
    usleep(20000);
    {
        lstrings t;
        t.make(db);
        EXPECT_TRUE(t.changed());  // stored: no pass 3 has cleared it since "x\0y" came
        t.set_unchanged();
        EXPECT_EQ(index(t, std::string("x\0y", 3)), 2);
        EXPECT_EQ(index(t, "hello"), 0);
        EXPECT_FALSE(t.changed());
        t.store(db, dir);
    }
    EXPECT_EQ(mtime_ns(dir + "/els.h"), h_date);
    EXPECT_EQ(mtime_ns(dir + "/els.c"), c_date);

    // A third with one new literal keeps every old index and rewrites both.
    std::string before = file_text(dir + "/els.c");
    {
        lstrings t;
        t.make(db);
        EXPECT_EQ(index(t, "new"), 3);
        EXPECT_EQ(index(t, "a \"q\"\n"), 1);
        t.store(db, dir);
    }
    EXPECT_NE(mtime_ns(dir + "/els.h"), h_date);
    EXPECT_NE(mtime_ns(dir + "/els.c"), c_date);
    std::string after = file_text(dir + "/els.c");
    size_t end = before.find("(CHARACTER *) 0");
    EXPECT_EQ(after.substr(0, end), before.substr(0, end));
    EXPECT_EQ(after.substr(end, 25), "(CHARACTER *) \"new\",\n(CHA");
}

// A change registered in a run that failed before pass 3 ended still counts in the next run.
TEST_F(lstrings_test, changed_flag_is_stored) {
    {
        lstrings t;
        t.make(db);
        index(t, "once");
        t.store(db, dir);
    }
    lstrings t;
    t.make(db);
    EXPECT_TRUE(t.changed());
}

TEST_F(lstrings_test, every_byte_round_trips_through_the_compiled_file) {
    std::vector<std::string> raws;
    std::string all;
    for (int b = 0; b < 256; b++) all += static_cast<char>(b);
    raws.push_back(all);
    raws.push_back("??=??(??/??)??'??<??!??>??-");  // every trigraph
    raws.push_back("\\\\\"\\n\\0\\1234");  // backslashes and would-be escapes
    raws.push_back(std::string("\0"
                               "7\0"
                               "12",
                               5));  // digits after a NUL cannot join its escape
    raws.push_back("");
    lstrings t;
    t.make(db);
    for (const auto &raw : raws) index(t, raw);
    t.store(db, dir);

    // A program that writes each literal's bytes and its closing NUL.
    std::string main_text = "#include <stdio.h>\nextern unsigned char *ELSA [];\nint main (void) {\n";
    std::string expected;
    for (size_t i = 0; i < raws.size(); i++) {
        main_text += "    fwrite (ELSA [" + std::to_string(i) + "], 1, " +
                std::to_string(raws[i].size() + 1) + ", stdout);\n";
        expected += raws[i] + std::string(1, '\0');
        EXPECT_EQ(c_literal_length(c_literal(raws[i])), raws[i].size());
    }
    main_text += "    return ELSA [" + std::to_string(raws.size()) + "] != 0;\n}\n";
    write_file("main.c", main_text);
    ASSERT_EQ(run_gcc(std::string(generated_c_options) + " -I " KESTAVIN_DIR "run3 main.c " + dir +
                      "/els.c -o literals"),
              "");
    ASSERT_EQ(std::system("./literals > literals.out"), 0);
    EXPECT_EQ(file_text("literals.out"), expected);
}

TEST(c_literal, escapes) {
    struct {
        std::string raw, c_form;
    } cases[] = {
            {"plain text", "plain text"},
            {"\\", "\\\\"},
            {"\"", "\\\""},
            {"??=", "\\?\\?="},
            {"\n\t", "\\012\\011"},
            {std::string("\0"
                         "1",
                         2),
             "\\0001"},
            {"\x7f\x80\xff", "\\177\\200\\377"},
            {"~ ", "~ "},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c_literal(c.raw), c.c_form);
        EXPECT_EQ(c_literal_length(c.c_form), c.raw.size());
    }
}

}  // namespace
