/*
 * Checks the output side of error reporting: text that goes both to standard error and to
 * "ulc.err", headers built from the current line and a validity code, and the failure call that
 * counts and raises. The tests share a fixture that starts without the file and closes it at the
 * end. What a call prints depends on the pass, line and path set before it.
 */
#include "errors.h"
#include "ulc_exception.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "runtime_environment.h"

namespace {

class errors_output : public ::testing::Test {
protected:
    void SetUp() override { std::remove("ulc.err"); }
    void TearDown() override { out.close(); }
    errors out;
};

}  // namespace

TEST_F(errors_output, file_starts_at_the_first_text_with_the_pass_of_that_text) {
    write_file("ulc.err", "old run\n");
    out.set_pass(0);
    out.close();
    EXPECT_EQ(file_text("ulc.err"), "old run\n");  // a run that reports nothing keeps it

    // The pass in force at the first text, 1, goes into the file header; the later change to 3
    // must not add or alter one.
    out.set_pass(1);
    ::testing::internal::CaptureStderr();
    out.put_warning_header();
    out.set_pass(3);
    out.put_int(-42);
    out.put_string("x\n");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "\n\nWarning :\n-42x\n");
    out.close();
    EXPECT_EQ(file_text("ulc.err"), "--------- Pass 1---------\n\n\n\nWarning :\n-42x\n");
}

TEST_F(errors_output, headers_follow_line_and_code) {
    // The line is set on the object before the call; the function then prints a single header.
    struct header_case {
        int line;
        std::function<void(errors &)> put;
        const char *text;
    };
    const header_case cases[] = {
            {0, [](errors &e) { e.put_validity_header("VUEX"); }, "\n\nValidity error (VUEX) :\n"},
            {9, [](errors &e) { e.put_validity_header("VUEX"); }, "\n\nValidity error (VUEX) :\n"},
            {0, [](errors &e) { e.put_validity_line_header("VUEX"); }, "\n\nValidity error (VUEX) :\n"},
            {9, [](errors &e) { e.put_validity_line_header("VUEX"); },
             "\n\nValidity error in line 9 (VUEX) :\n"},
            {9, [](errors &e) { e.put_validity_line_header(""); }, "\n\nError in line 9 :\n"},
            {0, [](errors &e) { e.put_validity_line_header(""); }, "\n\nError :\n"},
            {0, [](errors &e) { e.put_constraint_line_header(); },
             "\n\nNOTE: Implementation constraint : \n"},
            {5, [](errors &e) { e.put_constraint_line_header(); },
             "\n\nNOTE: Implementation constraint (line 5) :\n"},
            {5, [](errors &e) { e.put_plain_error_header(); }, "\n\nError :\n"},
    };
    for (const header_case &c : cases) {
        // The object is shared by the rows, so the line is set each time, and 0 puts it back to no
        // line.
        out.set_linenr(c.line);
        ::testing::internal::CaptureStderr();
        c.put(out);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.text);
    }
}

TEST_F(errors_output, fail_counts_names_the_path_and_raises) {
    ::testing::internal::CaptureStderr();
    // Without a path the first failure prints nothing, so the captured text holds one line for two
    // raises.
    EXPECT_THROW(out.fail(), ulc_exception);
    out.set_path("/w/a.e");
    EXPECT_THROW(out.fail(), ulc_exception);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Class path : \"/w/a.e\"\n");
    EXPECT_EQ(out.count(), 2);
    out.reset_count();
    EXPECT_EQ(out.count(), 0);
}

TEST(errors, source_names) {
    EXPECT_EQ(errors::feature_source_name("_i<="), "<=");
    // Nothing follows the mark, so the name stays whole.
    EXPECT_EQ(errors::feature_source_name("_i"), "_i");
    EXPECT_EQ(errors::feature_source_name("put"), "put");
    EXPECT_EQ(errors::class_source_name("_i_array"), "array");
    EXPECT_EQ(errors::class_source_name("_ii_sorted_table"), "sorted_table");
    EXPECT_EQ(errors::class_source_name("_x"), "_x");
    EXPECT_EQ(errors::class_source_name("_x_"), "_x_");
    EXPECT_EQ(errors::class_source_name("string"), "string");
}
