// The reports of pass 3: routine bodies, assertions, locals and expressions.
// Pass 3 sets the source line before each construct, so nearly all of them
// show it in their header.
#include "err_hdl.h"

void err_hdl::line_report(std::string_view code, lines body) {
    put_validity_line_header(code);
    put_lines(body);
    fail();
}

void err_hdl::vtec_invalid_expanded_type() {
    line_report("VTEC", {"Invalid \"expanded\" type declaration.\n", "You cannot expand the given type.\n"});
}

void err_hdl::vjrv_target_not_reference() {
    line_report("VJRV", {"The type of the target of an assignment attempt\n", "must be a reference type.\n"});
}

void err_hdl::vjrv_vjar_invalid_target() {
    line_report("VJRV/VJAR",
                {"The target of \":=\", \"?=\" or a creation\n",
                 "instruction must be an attribute or a local\n", "entity.\n"});
}

void err_hdl::assignment_source_untyped() {
    // No validity code belongs to this rule, so the empty code selects the plain error header.
    line_report("",
                {"The source of \":=\", \"?=\" (right hand side)\n",
                 "must have a type - it may not be a procedure.\n"});
}

void err_hdl::assertion_not_boolean() { line_report("", {"An assertion must be a boolean expression.\n"}); }

void err_hdl::variant_not_integer() { line_report("", {"A loop variant must be an integer expression.\n"}); }

void err_hdl::condition_not_boolean() {
    line_report("",
                {"The condition in an \"if\" or \"until\" state-\n", "ment must be a boolean expression.\n"});
}

void err_hdl::call_target_untyped() {
    line_report("",
                {"Target of the call has no type. Typically\n",
                 "this error occurs in \"e.f\", where \"e\" is\n",
                 "a procedure - not a function, entity or attri-\n", "bute.\n"});
}

void err_hdl::vuex_unknown_feature(std::string_view c, std::string_view f) {
    // The pieces follow each other without separators, so quotes and blanks belong to the
    // neighbouring literals. With f "_i+" and c "_ii_sorted_table" the first line reads: There is
    // no feature "+" in class "sorted_table". The source names are views into f and c, so both
    // must stay alive until the report is written.
    line_report("VUEX",
                {"There is no feature \"", feature_source_name(f), "\" in class \"", class_source_name(c),
                 "\"\n", "or it is not exported to this class.\n"});
}

void err_hdl::vape_not_exported(std::string_view d, std::string_view c, std::string_view f) {
    // The parameters do not come in print order: d, the class that lacks access, is passed first
    // and printed last, after f and its class c.
    line_report("VAPE",
                {"The feature \"", feature_source_name(f), "\" of class \"", class_source_name(c), "\"\n",
                 "is not exported to class \"", class_source_name(d), "\".\n"});
}

void err_hdl::vuex_unknown_creation_proc(std::string_view c, std::string_view f) {
    line_report("VUEX",
                {"There is no creation procedure \"", feature_source_name(f), "\" in class \"",
                 class_source_name(c), "\"\n", "or it is not exported for creation to this class.\n"});
}

void err_hdl::vgcc1_formal_generic_creation() {
    line_report("VGCC-1", {"The creation type may not be a formal generic.\n"});
}

void err_hdl::vgcc2_deferred_creation_type() {
    line_report("VGCC-2", {"The creation type must be effective.\n"});
}

void err_hdl::vgcc_none_creation_type() {
    line_report("VGCC", {"The creation type may not be NONE.\n"});
}

void err_hdl::builtin_operator_signature(std::string_view c, std::string_view f) {
    put_constraint_line_header();
    put_lines({"The feature \"", feature_source_name(f), "\" of class \"", class_source_name(c), "\" is compiled\n",
               "as a C operator: its arguments and its result\n", "must be of basic types.\n"});
    fail();
}

void err_hdl::vgcc3_creation_type_nonconforming() {
    // The steps are written out because the conformance text must follow the body, and line_report
    // would raise before it could be printed.
    put_validity_line_header("VGCC-3");
    put_lines({"The creation type must conform to the type\n", "of the entity.\n"});
    // Prints the two types held since the last set_types, so the failed test must have stored them
    // before this report is called.
    put_conformance();
    fail();
}

void err_hdl::vgcc4_no_creation_procs(std::string_view c) {
    put_validity_line_header("VGCC-4");
    // put_class ends with a closing quote and a blank, so the next text continues the sentence
    // with its verb and needs no leading blank.
    put_class(c);
    put_string("does not have creation procedures.\n");
    fail();
}

void err_hdl::vgcc4_creation_call_missing(std::string_view s) {
    line_report("VGCC-4",
                {"When you create an instance of class \"", s, "\"\nyou must call a creation procedure.\n"});
}

void err_hdl::vgcc6_not_creation_proc(std::string_view f) {
    put_validity_line_header("VGCC-6");
    put_feature(f);
    put_string("is not a creation procedure.\n");
    fail();
}

// n is printed as given, as the position of the offending argument: 2 gives "(arg. no. 2)". The
// stored type pair then shows why that argument was refused, so it must stem from the test of this
// same argument.
void err_hdl::vuar2_wrong_argument_type(std::string_view f, int n) {
    put_validity_line_header("VUAR-2");
    put_feature(f);
    put_string("is called with wrong argu-\n");
    put_string("ment type (arg. no. ");
    put_int(n);
    put_string(").\n");
    put_conformance();
    fail();
}

// The counts are only printed, n before m, so 3 and 2 give "arguments (3 vs. 2)". Nothing is
// compared here: the caller has already decided between this report and vuar1_too_few_arguments,
// and must pass the counts in the same order to both.
void err_hdl::vuar1_too_many_arguments(std::string_view f, int n, int m) {
    put_validity_line_header("VUAR-1");
    put_feature(f);
    put_string("is called with too many\n");
    put_string("arguments (");
    put_int(n);
    put_string(" vs. ");
    put_int(m);
    put_string(").\n");
    fail();
}

void err_hdl::vuar1_too_few_arguments(std::string_view f, int n, int m) {
    put_validity_line_header("VUAR-1");
    put_feature(f);
    put_string("is called with too few\n");
    put_string("arguments (");
    put_int(n);
    put_string(" vs. ");
    put_int(m);
    put_string(").\n");
    fail();
}

void err_hdl::vzaa_address_of_local(std::string_view f) {
    put_validity_line_header("VZAA");
    put_feature(f);
    // Continues the sentence that put_feature began, so the first piece has to start with the
    // verb.
    put_lines({"is not a feature of this class.\n", "You cannot take the address of a local entity\n",
               "or of a routine argument.\n"});
    fail();
}

void err_hdl::vomb_duplicate_constant() {
    line_report("VOMB", {"An inspect constant may not occur in two\n", "different \"when\" clauses.\n"});
}

void err_hdl::vomb1_bad_inspect_type() {
    line_report("VOMB-1", {"The inspect expression must be of type\n", "integer or character.\n"});
}

void err_hdl::vomb2_constant_type_mismatch() {
    line_report("VOMB-2", {"The inspect constants must have the same\n", "type as the inspect expression\n"});
}

void err_hdl::value_ignored() {
    line_report("",
                {"You cannot ignore the value of an expression.\n",
                 "(assign it to a dummy variable, if necessary)\n"});
}

void err_hdl::division_by_zero() { line_report("", {"Division by zero.\n"}); }

void err_hdl::equality_side_untyped() {
    line_report("", {"At least one of the two sides of an equality\n", "test (\"=\") has no type.\n"});
}

void err_hdl::vweq_type_mismatch() {
    // Uses the stored type pair like the other conformance reports, hence the separate steps with
    // fail last.
    put_validity_line_header("VWEQ");
    put_string("Type mismatch in equality test (\"=\").\n");
    put_conformance();
    fail();
}

void err_hdl::vtat1_invalid_anchor(std::string_view f, int line) {
    // Must come before the header, which reads linenr_. The given line replaces the current one
    // and stays set afterwards; 0 would give a header without a line.
    set_linenr(line);
    put_validity_line_header("VTAT-1");
    put_feature(f);
    put_string("has an invalid anchored type.\n");
    fail();
}

// The local's name is printed as written, not in source form.
void err_hdl::vrle1_local_is_feature(std::string_view s) {
    line_report("VRLE-1",
                {"\"", s, "\" is the name of a feature of the class\n",
                 "so you cannot use it as the name of a local.\n"});
}

void err_hdl::vrle2_local_is_argument(std::string_view s) {
    line_report("VRLE-2",
                {"\"", s, "\" is the name of a formal argument\n",
                 "so you cannot use it as the name of a local.\n"});
}

void err_hdl::vrfa_argument_is_feature(std::string_view f) {
    // The name goes through put_feature and so appears in source form, unlike the names in the two
    // reports on locals above.
    put_validity_line_header("VRFA");
    put_feature(f);
    put_lines({"is a feature of the class\n", "so you cannot use it as name of\n",
               "a formal routine argument.\n"});
    fail();
}

void err_hdl::vreg_duplicate_name(std::string_view s, int line) {
    // line_report has no line parameter and reads linenr_, so the line of the declaration is
    // stored first.
    set_linenr(line);
    line_report("VREG", {"The name \"", s, "\" appears twice in the declaration list.\n"});
}

void err_hdl::vjar_vjrv_assignment_type(int line) {
    // The line is passed in, so the header does not depend on the line last set by the pass.
    set_linenr(line);
    put_validity_line_header("VJAR/VJRV");
    put_string("Type error in assignment\n");
    put_conformance();
    fail();
}

void err_hdl::vtug_vtcg_invalid_declaration(int line, int k, const name_of &names) {
    set_linenr(line);
    put_validity_line_header("VTUG/VTCG");
    put_string("Invalid type declaration for \"");
    // names(k) returns a temporary string and feature_source_name a view into it. The temporary
    // lives until the end of this statement, so the name must be printed within it; a view kept in
    // a variable would dangle.
    put_string(feature_source_name(names(k)));
    put_string("\"\n");
    put_conformance();
    fail();
}
