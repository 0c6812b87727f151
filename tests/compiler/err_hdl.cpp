/*
 * Runs a table of report calls on the error handler and compares what each one leaves behind with
 * literal expected output. The parameterised test gives each row a handler of its own, captures
 * standard error around the row's function, then checks the exception, the error count and the
 * files on disk. Line number, class path and types reach a report either as arguments or through
 * setters called before it, so the order inside a row's function matters. The files have fixed
 * names in the working folder, so cases running at once in one folder would overwrite each other's
 * output. A separate test covers how stored names turn into source names.
 */
#include "err_hdl.h"
#include "ulc_exception.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>

#include "globals.h"
#include "messages.h"
#include "runtime_environment.h"

namespace {

// One row of the table. The text is compared whole, blank lines and trailing spaces included, so a
// change of one space in a message has to be made here too. The last field decides between the two
// outcomes: an exception and a count of 1, or neither.
struct report_case {
    const char *name;
    std::function<void(err_hdl &)> report;
    const char *text;
    bool raises;
};

// Name codes for the reports that take codes instead of texts. The rows use the small codes as
// classes and, except for the declared name 8194 in the VTUG/VTCG row, those above 8192 as the
// feature part of a seed.
const std::map<int, std::string> names = {
        {3, "_ii_sorted_table"}, {4, "any"},    {5, "_i_array"}, {6, "b"}, {7, "c"},
        {8193, "_i+"},           {8194, "put"}, {8195, "item"}};

// A code that is not in the map makes at throw std::out_of_range, which the test does not catch,
// so a wrong lookup fails the case instead of printing an empty name.
std::string name_of(int code) { return names.at(code); }

// Packs a feature name and a class into one number: seed(8194, 3) is 8194 * 8192 + 3 = 67125251.
// The class must stay below 8192, or it would run over into the name part.
int seed(int name, int cls) { return name * 8192 + cls; }

// The framework builds a new fixture object for each row, so path, line, types and count set by
// one row cannot leak into the next.
class err_hdl_reports : public ::testing::TestWithParam<report_case> {
protected:
    // The old "ulc.err" has to go because a handler that prints nothing leaves an existing file as
    // it is, and the text of an earlier case could then be taken for this one's.
    void SetUp() override {
        globals::messages().make();
        std::remove("ulc.err");
    }
    // Closes the file also when the test body ended before its own close. Normally this is the
    // second close in a row, so close has to accept a file that is already closed.
    void TearDown() override { handler.close(); }

    err_hdl handler;
};

}  // namespace

// Each report prints its text on standard error and, after the file's
// header, the same text in "ulc.err"; errors raise with routine "Validity
// error" and code 1 and leave their report in "eiffel.err".
TEST_P(err_hdl_reports, prints_its_text_and_raises_for_errors) {
    const report_case &c = GetParam();
    // Gives the "Pass 2" of the file header checked below. The include_error rows expect "Pass 0"
    // in their own text all the same, so that number does not come from here.
    handler.set_pass(2);
    ::testing::internal::CaptureStderr();
    bool raised = false;
    // Only ulc_exception counts as the expected raise; another exception type leaves the test body
    // and is reported by the framework as a failure.
    try {
        c.report(handler);
    } catch (const ulc_exception &e) {
        raised = true;
        EXPECT_EQ(e.routine(), "Validity error");
        // The empty tag matches the blank "Text" line expected in "eiffel.err".
        EXPECT_EQ(e.tag(), "");
        EXPECT_EQ(e.code(), 1);
    }
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, c.text);
    EXPECT_EQ(raised, c.raises);
    // Warnings, and an include error told not to raise, must leave the count at zero.
    EXPECT_EQ(handler.count(), c.raises ? 1 : 0);
    // The file is closed before it is read, so that text still held in a buffer is not missing
    // from the comparison.
    handler.close();
    EXPECT_EQ(file_text("ulc.err"), std::string("--------- Pass 2---------\n\n") + c.text);
    if (raised) {
        std::string report = file_text("eiffel.err");
        // Only the end of the report is fixed here; whatever stands before the routine line is
        // left open.
        std::string last = "Routine     : Validity error\nText        : \n"
                           "-- No exception object supplied --\n"
                           "Explanation : user defined exception\n"
                           "\n------------ Optimized version - No History available --------------\n";
        // Guards the subtraction in the next line: with a shorter report the unsigned difference
        // would wrap round and substr would throw. ASSERT ends the test at this point instead.
        ASSERT_GE(report.size(), last.size());
        EXPECT_EQ(report.substr(report.size() - last.size()), last);
    }
}

// The first field becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores. Most rows pass names in stored form and expect source form, for example
// "_i+" in and "+" out.
const report_case cases[] = {
        {"syntax_error_with_symbol", [](err_hdl &h) { h.syntax_error(15, 3, "_i+"); },
         "\n\nError in line 3 :\n\"cluster\" expected.  \nLast symbol : \"+\"\n", true},
        {"parse_error_without_symbol_or_line", [](err_hdl &h) { h.parse_error(150, 0, std::nullopt); },
         "\n\nError :\nStatement expected.  \n", true},
        {"name_error_reads_as_one_sentence",
         [](err_hdl &h) { h.name_error(35, "_ii_sorted_table", 36, 7, "end"); },
         "\n\nError in line 7 :\nThe class \"sorted_table\" appears twice in this universe - name "
         "clash (*VSCN, VCCH-1*).  \nLast symbol : \"end\"\n",
         true},
        {"name_error_without_first_message",
         [](err_hdl &h) { h.semantic_name_error(-1, "x", 197, 2, std::nullopt); },
         "\n\nError in line 2 :\nx\".  \n", true},
        {"constraint_error", [](err_hdl &h) { h.constraint_error(403, 9); },
         "\n\nError in line 9 :\n\n\nNOTE: Implementation constraint : \nImplementation constraint : "
         "\nStrip expression currently not supported.",
         true},
        {"warning_with_class_path_never_raises",
         [](err_hdl &h) {
             // With a path set, the report ends in a "Class path" line; rows that give no path
             // expect the text to stop after the message.
             h.set_path("/src/a.e");
             h.warning(127, 4);
         },
         "\n\nWarning in line 4 :\n\"]\" expected : Inserted.  \nClass path : \"/src/a.e\"\n", false},
        {"real_truncated_warning_only_when_switched_on",
         [](err_hdl &h) {
             // Called twice, yet the text is expected once: this first call comes before the
             // switch and must print nothing.
             h.real_truncated_warning();
             h.set_warnings(true);
             h.real_truncated_warning();
         },
         "\n\nWarning :\nReal truncated to integer\n", false},
        {"include_error_without_raise", [](err_hdl &h) { h.include_error("inc.pdl", 5, false); },
         "\nPass 0 error in line 5.\nCannot access include file \"inc.pdl\"\n", false},
        {"include_error_with_raise", [](err_hdl &h) { h.include_error("inc.pdl", 5, true); },
         "\nPass 0 error in line 5.\nCannot access include file \"inc.pdl\"\n", true},
        {"type_substitution_prints_no_header",
         [](err_hdl &h) {
             h.set_types("STRING", std::nullopt);
             h.type_substitution_invalid(8);
         },
         "Invalid type substitution in inheritance clause.\nThe type \"STRING\" does not conform to "
         "\"TYPELESS\".\n",
         true},
        {"duplicate_class_with_class_path",
         [](err_hdl &h) {
             h.set_path("/src/x.e");
             h.vscn_duplicate_class("x", "/a/x.e", "/b/x.e");
         },
         "\n\nValidity error (VSCN/VCCH-1) :\nThe class \"x\" appears twice in this universe:\nIn "
         "\"/a/x.e\" and \nin \"/b/x.e\"\nClass path : \"/src/x.e\"\n",
         true},
        {"feature_report_never_shows_the_line",
         [](err_hdl &h) {
             h.set_linenr(12);
             h.vmrc2_selected_twice("_i+");
         },
         "\n\nValidity error (VMRC-2) :\nThe feature \"+\" cannot be selected twice.\n", true},
        {"argument_count", [](err_hdl &h) { h.vdrd2_argument_count("put", 2, 1); },
         "\n\nValidity error (VDRD-2) :\nThe feature \"put\" is redeclared with wrong\nno. of "
         "arguments, 2 vs. 1.\n",
         true},
        {"special_rule_conformance",
         [](err_hdl &h) {
             // With the special rule on, the note names the first type, "X"; "Y" must not appear
             // in the text.
             h.set_types("X", "Y");
             h.set_special_rule(true);
             h.vdrd2_nonconforming_signature("f");
         },
         "\n\nValidity error (VDRD-2) :\nThe feature \"f\" is redeclared with non-\nconforming "
         "signature.\nNOTE: Implementation constraint :\nAn actual generic parameter must be "
         "either\na basic type or a reference type. The in-\nvalid type is \"X\".\n",
         true},
        {"constant_redeclaration_constraint", [](err_hdl &h) { h.constant_redeclaration_constraint("k"); },
         "\n\nNOTE: Implementation constraint : \nThe feature \"k\" is a constant in this\nclass. In "
         "Kestavin it is currently not per-\nmitted to use a constant as a redeclaration\nof an "
         "inherited feature.\n",
         true},
        {"deferred_selected_has_the_plain_header", [](err_hdl &h) { h.deferred_selected("f"); },
         "\n\nError :\nThe feature \"f\" cannot be selected since it is deferred.\n", true},
        {"class_and_feature_pieces", [](err_hdl &h) { h.vcch2_not_declared_deferred("_i_array", "_p-"); },
         "\n\nValidity error (VCCH-2) :\nThe class \"array\" must be declared as deferred\nclass "
         "since it has a deferred feature\n(The feature \"-\" ).\n",
         true},
        {"version_conflict_lists_the_versions",
         [](err_hdl &h) {
             std::vector<std::pair<int, int>> versions = {{seed(8194, 3), seed(8195, 0)}};
             h.set_linenr(5);
             // Here the path comes as an argument and still ends up in the "Class path" line. The
             // last seed, name 8193 of class 4, is the "any.+" of the sentence.
             h.vmrc2_version_conflict(3, "/lib/st.e", &versions, seed(8193, 4), name_of);
         },
         "\n\nValidity error (VMRC-2:) :\nThe class \"sorted_table\" has more than one version "
         "of\n\"any.+\". You have to select exactly one.\n\n_ii_sorted_table  put  ?????   item  \n"
         "Class path : \"/lib/st.e\"\n",
         true},
        {"select_conflict", [](err_hdl &h) { h.vmrc2_select_conflict(5, "", seed(8194, 4), name_of); },
         "\n\nValidity error (VMRC-2:) :\nThere is more than one select clause for class\n"
         "\"array\",\nfeature \"any.put\"\nYou must select exactly one.\n",
         true},
        {"cycle_of_three_classes",
         [](err_hdl &h) {
             // The codes print from the back: 6, 4, 7, 6 gives "b -> any -> c -> b". The list is
             // passed already closed, with its first class repeated at the end.
             h.vhpr1_inheritance_cycle({6, 7, 4, 6}, name_of);
         },
         "\n\nValidity error (VHPR-1:) :\nThe inheritance graph contains a cycle :\nb -> any -> c -> "
         "b\n",
         true},
        {"class_inheriting_from_itself",
         [](err_hdl &h) {
             // The shortest closed list: a class that is its own parent still needs its code
             // twice.
             h.vhpr1_inheritance_cycle({6, 6}, name_of);
         },
         "\n\nValidity error (VHPR-1:) :\nThe inheritance graph contains a cycle :\nb -> b\n", true},
        {"pass3_header_with_line_and_code",
         [](err_hdl &h) {
             h.set_linenr(12);
             h.vuex_unknown_feature("_ii_sorted_table", "_i<=");
         },
         "\n\nValidity error in line 12 (VUEX) :\nThere is no feature \"<=\" in class "
         "\"sorted_table\"\nor it is not exported to this class.\n",
         true},
        {"pass3_empty_code_with_line",
         [](err_hdl &h) {
             // A report without a validity code changes the opening words as well, from "Validity
             // error" to plain "Error", but keeps the line.
             h.set_linenr(12);
             h.division_by_zero();
         },
         "\n\nError in line 12 :\nDivision by zero.\n", true},
        {"pass3_empty_code_without_line", [](err_hdl &h) { h.value_ignored(); },
         "\n\nError :\nYou cannot ignore the value of an expression.\n(assign it to a dummy variable, "
         "if necessary)\n",
         true},
        {"pass3_code_without_line", [](err_hdl &h) { h.vomb1_bad_inspect_type(); },
         "\n\nValidity error (VOMB-1) :\nThe inspect expression must be of type\ninteger or "
         "character.\n",
         true},
        {"too_many_arguments_in_argument_order",
         [](err_hdl &h) {
             // The two counts print in the order they are passed, 3 and then 2.
             h.set_linenr(3);
             h.vuar1_too_many_arguments("put", 3, 2);
         },
         "\n\nValidity error in line 3 (VUAR-1) :\nThe feature \"put\" is called with too "
         "many\narguments (3 vs. 2).\n",
         true},
        {"typeless_side_of_equality",
         [](err_hdl &h) {
             h.set_linenr(4);
             // The missing type is the first one this time, so "TYPELESS" stands on the left of
             // the sentence.
             h.set_types(std::nullopt, "INTEGER");
             h.vweq_type_mismatch();
         },
         "\n\nValidity error in line 4 (VWEQ) :\nType mismatch in equality test (\"=\").\nThe type "
         "\"TYPELESS\" does not conform to \"INTEGER\".\n",
         true},
        {"local_name_printed_unchanged",
         [](err_hdl &h) {
             h.set_linenr(6);
             // This report keeps the stored form "_i+", unlike the reports on features, which
             // would print "+".
             h.vrle1_local_is_feature("_i+");
         },
         "\n\nValidity error in line 6 (VRLE-1) :\n\"_i+\" is the name of a feature of the class\nso "
         "you cannot use it as the name of a local.\n",
         true},
        {"vape_names_in_source_form",
         [](err_hdl &h) {
             h.set_linenr(2);
             // The arguments run client class, class, feature, while the sentence names them the
             // other way round. "_c_array" loses its prefix "_c_" and "_iand then" only the mark
             // "_i".
             h.vape_not_exported("_c_array", "_ii_sorted_table", "_iand then");
         },
         "\n\nValidity error in line 2 (VAPE) :\nThe feature \"and then\" of class \"sorted_table\"\n"
         "is not exported to class \"array\".\n",
         true},
        {"line_argument_is_stored", [](err_hdl &h) { h.vreg_duplicate_name("x", 21); },
         "\n\nValidity error in line 21 (VREG) :\nThe name \"x\" appears twice in the declaration "
         "list.\n",
         true},
        {"invalid_declaration_of_a_code",
         [](err_hdl &h) {
             h.set_types("A", "B");
             // The line is an argument here, and the declared name is a code that the report
             // resolves through name_of: 8194 gives "put".
             h.vtug_vtcg_invalid_declaration(30, 8194, name_of);
         },
         "\n\nValidity error in line 30 (VTUG/VTCG) :\nInvalid type declaration for \"put\"\nThe type "
         "\"A\" does not conform to \"B\".\n",
         true},
        {"creation_type_class_piece",
         [](err_hdl &h) {
             h.set_linenr(1);
             h.vgcc4_no_creation_procs("_i_array");
         },
         "\n\nValidity error in line 1 (VGCC-4) :\nThe class \"array\" does not have creation "
         "procedures.\n",
         true},
        {"obsolete_warning",
         [](err_hdl &h) {
             // Warnings are not switched on in this row, so the obsolete warning does not depend
             // on the switch that the real-truncated one needs.
             h.set_linenr(3);
             h.put_obsolete_warning("_i+", "use plus");
         },
         "\n\nWarning in line 3 :\nObsolete feature \"+\"\nMessage : use plus\n", false},
};

INSTANTIATE_TEST_SUITE_P(reports, err_hdl_reports, ::testing::ValuesIn(cases),
                         [](const auto &info) { return std::string(info.param.name); });

// One rule for names of either kind, the error output's: an operator name loses its mark,
// even a free operator that holds a "_"; an expansion loses its prefix, and a name whose
// second "_" ends it stays whole rather than printing as an empty text.
TEST(err_hdl, source_name_of_stored_names) {
    // The pairs sit on the borders of the rule. In "_ii_sorted_table" the second "_" is at index
    // 3, so the name starts at index 4. Cutting "_i@_x" at its second "_" would give "x"; as an
    // operator it loses just "_i" and prints "@_x".
    const std::pair<const char *, const char *> table[] = {{"put", "put"},
                                                           {"_i+", "+"},
                                                           {"_p-", "-"},
                                                           {"_iand then", "and then"},
                                                           {"_pnot", "not"},
                                                           {"_ii_sorted_table", "sorted_table"},
                                                           {"_i_array", "array"},
                                                           {"_x", "_x"},
                                                           {"_", "_"},
                                                           {"", ""},
                                                           {"_ip", "p"},
                                                           {"_o_", "_o_"},
                                                           {"_i@_x", "@_x"},
                                                           {"_p#_", "#_"}};
    for (const auto &[stored, source] : table) EXPECT_EQ(err_hdl::source_name(stored), source) << stored;
}
