/*
 * Checks what the compiler sees of the run-time library through rt_bridge: raises that arrive as
 * ulc_exception, the report they leave in eiffel.err, and the joining of paths. The environment in
 * runtime_environment.h starts the library before the tests and gives the process its own
 * directory, so the relative names used here are private to it. The raise tests catch the
 * exception first and then read the report.
 */
#include "rt_bridge.h"

#include <gtest/gtest.h>

#include "runtime_environment.h"

// A raise inside the run-time library comes back as the compiler's
// exception, with the report already written, and the rescue stack is left
// as it was: the next call runs normally.
TEST(rt_bridge, run_time_raise_becomes_an_exception) {
    for (int round = 0; round < 40; ++round) {
        try {
            rt_bridge::add_cluster("no_such_parent/child", "lm.lm.lm");
            FAIL() << "no raise";
        } catch (const ulc_exception &e) {
            EXPECT_EQ(e.routine(), "add_cluster");
            EXPECT_EQ(e.tag(), "no_such_parent/child");
            EXPECT_EQ(e.code(), 10021);
        }
    }
    std::string report = file_text("eiffel.err");
    EXPECT_NE(report.find("Routine     : add_cluster\nText        : no_such_parent/child\n"
                          "Object type : string<no_such_parent/child>\n"
                          "Explanation : invalid path\n"),
              std::string::npos);
    rt_bridge::add_cluster("made", "lm.lm.lm");
    EXPECT_TRUE(rt_bridge::cluster_exists("made"));
    EXPECT_TRUE(rt_bridge::file_exists("made"));
    EXPECT_FALSE(rt_bridge::file_exists("made/nothing"));
}

TEST(rt_bridge, compiler_raise_writes_the_report_and_throws) {
    try {
        // The tag is longer than the report's text field: the exception carries all 100
        // characters, while the report keeps the first 63.
        rt_bridge::raise("Compiler", std::string(100, 't'), 0);
        FAIL() << "no raise";
    } catch (const ulc_exception &e) {
        EXPECT_EQ(e.routine(), "Compiler");
        EXPECT_EQ(e.tag(), std::string(100, 't'));
        EXPECT_EQ(e.code(), 0);
    }
    std::string report = file_text("eiffel.err");
    EXPECT_TRUE(report.ends_with("Routine     : Compiler\nText        : " + std::string(63, 't') +
                                 "\n-- No exception object supplied --\n"
                                 "Explanation : user defined exception\n"
                                 "\n------------ Optimized version - No History available "
                                 "--------------\n"));
}

TEST(rt_bridge, paths) {
    EXPECT_EQ(rt_bridge::path_name("dir", "f.e"), "dir/f.e");
    // A slash on both sides of the join becomes one, but a lone "/" as the second part still
    // leaves a trailing slash.
    EXPECT_EQ(rt_bridge::path_name("dir/", "/f.e"), "dir/f.e");
    EXPECT_EQ(rt_bridge::path_name("/inst", "/"), "/inst/");
    EXPECT_EQ(rt_bridge::absolute_path("../x"),
              std::filesystem::current_path().parent_path().string() + "/x");
}
