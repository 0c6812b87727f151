/*
 * Composes the text of error reports and warnings and sends it out piece by piece through
 * put_string and its helpers. Most validity reports pass a rule code, a name and a body to
 * feature_report or class_report; those that need numbers, a second name or conformance details in
 * the middle put the pieces out themselves. Reports from the parsing side take a message number,
 * whose text comes from globals::messages(). An error report sets any line or path before its
 * header and calls fail() last, after the whole text is out. Warnings return to the caller without
 * fail().
 */
#include "err_hdl.h"

#include "globals.h"
#include "messages.h"

std::string err_hdl::source_name(std::string_view name) { return std::string(errors::source_name(name)); }

// Adds nothing between the pieces, so each one carries its own spaces and newlines. The pieces are
// views: the text behind them must live until this call returns.
void err_hdl::put_lines(lines body) {
    for (std::string_view s : body) put_string(s);
}

// A message number without a text prints nothing.
void err_hdl::put_message(int k) {
    if (auto text = globals::messages().text(k)) put_string(*text);
}

void err_hdl::put_last_symbol(symbol last) {
    // A caller without a symbol passes an empty one, and the whole line is then left out.
    if (!last) return;
    put_string("Last symbol : \"");
    put_string(source_name(*last));
    put_string("\"\n");
}

// The body starts in the middle of a sentence, since it continues the text that put_feature has
// just put out for f. New reports have to be worded to fit that.
void err_hdl::feature_report(std::string_view code, std::string_view f, lines body) {
    put_validity_header(code);
    put_feature(f);
    put_lines(body);
    fail();
}

// The counterpart of feature_report for rules about a whole class: the body continues the text
// from put_class.
void err_hdl::class_report(std::string_view code, std::string_view c, lines body) {
    put_validity_header(code);
    put_class(c);
    put_lines(body);
    fail();
}

// ====== Reports that take a message number ======

void err_hdl::syntax_error(int k, int line, symbol last) {
    // The line is set first, so that it is already in place when the header is put out.
    set_linenr(line);
    put_error_header();
    put_message(k);
    put_string("  \n");
    put_last_symbol(last);
    fail();
}

// These three give the same report as syntax_error; only the message number chosen by the caller
// tells them apart.
void err_hdl::parse_error(int k, int line, symbol last) { syntax_error(k, line, last); }
void err_hdl::semantic_error(int k, int line, symbol last) { syntax_error(k, line, last); }
void err_hdl::lexical_error(int k, int line, symbol last) { syntax_error(k, line, last); }

// Puts the name between two numbered messages. A negative k1 or k2 leaves out the text on that
// side, so a caller can have the name first, last or alone.
void err_hdl::name_error(int k1, std::string_view name, int k2, int line, symbol last) {
    set_linenr(line);
    put_error_header();
    if (k1 >= 0) put_message(k1);
    put_string(source_name(name));
    if (k2 >= 0) put_message(k2);
    put_string("  \n");
    put_last_symbol(last);
    fail();
}

void err_hdl::parse_name_error(int k1, std::string_view name, int k2, int line, symbol last) {
    name_error(k1, name, k2, line, last);
}

void err_hdl::semantic_name_error(int k1, std::string_view name, int k2, int line, symbol last) {
    name_error(k1, name, k2, line, last);
}

void err_hdl::constraint_error(int k, int line) {
    set_linenr(line);
    put_error_header();
    // The note stands between the header and the message. Unlike syntax_error, this report has no
    // last symbol.
    put_constraint_note();
    put_message(k);
    fail();
}

void err_hdl::warning(int k, int line) {
    set_linenr(line);
    put_warning_header();
    put_message(k);
    put_string("  \n");
    // Before a class path has been set there is nothing to show, and the line is dropped rather
    // than printed with empty quotes.
    if (!path().empty()) {
        put_string("Class path : \"");
        put_string(path());
        put_string("\"\n");
    }
}

void err_hdl::real_truncated_warning() {
    // Takes no line number, so the line set last stays in force.
    if (!warnings_on()) return;
    put_warning_header();
    put_string("Real truncated to integer\n");
}

// ====== Further reports of passes 0 to 2 ======

void err_hdl::include_error(std::string_view s, int n, bool b) {
    // Writes its own heading with the line n, and leaves the line kept for other reports
    // unchanged.
    put_string("\nPass 0 error in line ");
    put_int(n);
    put_string(".\nCannot access include file \"");
    put_string(s);
    put_string("\"\n");
    // The caller decides whether a missing include file ends in fail(): with b false the text is
    // printed and control returns.
    if (b) fail();
}

void err_hdl::internal_error_pass2() {
    put_lines({"*** Internal compiler error in Pass 2.\n", "Error caused by void flat- or short form.\n",
               "Please contact your distributor.\n"});
    fail();
}

void err_hdl::type_substitution_invalid(int line) {
    set_linenr(line);
    // No header goes before this text. put_conformance must come before fail(), or its details
    // would not be part of the report.
    put_string("Invalid type substitution in inheritance clause.\n");
    put_conformance();
    fail();
}

void err_hdl::vscn_duplicate_class(std::string_view c, std::string_view s1, std::string_view s2) {
    // s1 and s2 are the two places where the class was found, each put in quotes on a line of its
    // own.
    class_report("VSCN/VCCH-1", c,
                 {"appears twice in this universe:\n", "In \"", s1, "\" and \n", "in \"", s2, "\"\n"});
}

// ====== Reports of pass 2 and of the class database ======

void err_hdl::vdrd2_nonconforming_signature(std::string_view f) {
    // Does the steps of feature_report by hand, because put_conformance has to come between the
    // body and fail().
    put_validity_header("VDRD-2");
    put_feature(f);
    put_lines({"is redeclared with non-\n", "conforming signature.\n"});
    put_conformance();
    fail();
}

void err_hdl::vdrd2_argument_count(std::string_view f, int n, int m) {
    put_validity_header("VDRD-2");
    put_feature(f);
    put_lines({"is redeclared with wrong\n", "no. of arguments, "});
    // The counts appear in the order of the parameters: n = 2 and m = 3 give "no. of arguments, 2
    // vs. 3."
    put_int(n);
    put_string(" vs. ");
    put_int(m);
    put_string(".\n");
    fail();
}

void err_hdl::vdrd3_simple_assertion(std::string_view f) {
    // The text is broken by hand into short lines, some with a hyphen inside a word, as in "be-"
    // and "gin". After rewording, the pieces have to be divided again.
    feature_report("VDRD-3", f,
                   {"is a redeclaration of an\n", "inherited feature. Its precondition must be-\n",
                    "gin with \"require else\", its postcondition\n", "with \"ensure then\".\n"});
}

void err_hdl::vdrd4_not_in_redefine(std::string_view f) {
    feature_report("VDRD-4", f,
                   {"is redefined in this class\n", "so it must appear in the redefine subclause\n",
                    "for the parent.\n"});
}

void err_hdl::vdrd5_effective_to_deferred(std::string_view f) {
    feature_report("VDRD-5", f,
                   {"is inherited as effective\n", "so its redeclaration must also be effective\n",
                    "(you can use the undefine subclause to achieve\n", "the desired effect).\n"});
}

// The code VDRD-6 is shared with the two reports on attributes and on expandedness below, so the
// body must tell the user which case was met.
void err_hdl::vdrd6_constant_redeclared(std::string_view f) {
    feature_report("VDRD-6", f, {"is a constant - you cannot\n", "redeclare constants.\n"});
}

void err_hdl::constant_redeclaration_constraint(std::string_view f) {
    // This is a limit of the compiler and not a breach of a validity rule, so the constraint note
    // takes the place of a header with a code.
    put_constraint_note();
    put_feature(f);
    put_lines({"is a constant in this\n", "class. In Kestavin it is currently not per-\n",
               "mitted to use a constant as a redeclaration\n", "of an inherited feature.\n"});
    fail();
}

void err_hdl::vdrd6_attribute_to_routine(std::string_view f) {
    feature_report(
            "VDRD-6", f,
            {"is an attribute in the\n", "parent so its redeclaration must also be an\n", "attribute.\n"});
}

void err_hdl::vdrd6_expandedness_changed(std::string_view f) {
    feature_report("VDRD-6", f,
                   {"changes its \"expandedness status\"\n",
                    "in this redeclaration. Either both are expan-\n", "ded or both are non-expanded.\n"});
}

void err_hdl::vffd5_bad_prefix_feature(std::string_view f) {
    feature_report("VFFD-5", f,
                   {"is a prefix feature so\n", "it must be an attribute or a function with-\n",
                    "out arguments.\n"});
}

void err_hdl::vffd6_bad_infix_feature(std::string_view f) {
    feature_report("VFFD-6", f,
                   {"is an infix feature so\n", "it must be a function with exactly one argu-\n", "ment.\n"});
}

// The undefine, redefine, select, export and rename reports share this wording. The clause in
// brackets is what shows the user where to look.
void err_hdl::vdus1_unknown_feature(std::string_view f) {
    feature_report("VDUS-1", f, {"is not a feature of the\n", "parent (undefine subclause)\n"});
}

void err_hdl::vdus2_frozen_or_attribute(std::string_view f) {
    feature_report("VDUS-2", f, {"cannot be undefined since\n", "it was frozen or an attribute.\n"});
}

void err_hdl::vdus3_already_deferred(std::string_view f) {
    feature_report("VDUS-3", f, {"cannot be undefined since\n", "it is already deferred.\n"});
}

void err_hdl::vdrs1_unknown_feature(std::string_view f) {
    feature_report("VDRS-1", f, {"is not a feature of the\n", "parent (redefine subclause)\n"});
}

void err_hdl::vdrs2_frozen_or_constant(std::string_view f) {
    feature_report("VDRS-2", f, {"cannot be redefined since\n", "it is frozen or a constant attribute.\n"});
}

void err_hdl::vdrs4_redefinition_missing(std::string_view f) {
    feature_report(
            "VDRS-4", f,
            {"must have a redefinition\n", "in this class since it appears in a redefine\n", "subclause.\n"});
}

void err_hdl::vmss_unknown_feature(std::string_view f) {
    feature_report("VMSS", f, {"is not a feature of the\n", "parent (select subclause).\n"});
}

void err_hdl::vlel2_unknown_feature(std::string_view f) {
    feature_report("VLEL-2", f, {"is not a feature of the\n", "parent (export list).\n"});
}

void err_hdl::vhrc1_unknown_feature(std::string_view f) {
    feature_report("VHRC-1", f, {"is not a feature of the\n", "parent (rename subclause)\n"});
}

void err_hdl::vmrc2_selected_twice(std::string_view f) {
    feature_report("VMRC-2", f, {"cannot be selected twice.\n"});
}

void err_hdl::vdjr_signatures_differ(std::string_view f) {
    feature_report(
            "VDJR", f,
            {"cannot be joined sinc\n", "the signatures of the joined features are\n", "not identical.\n"});
}

void err_hdl::vcch1_needless_deferred(std::string_view c) {
    class_report("VCCH-1", c,
                 {"may not be declared to\n", "be deferred since it has no deferred feature.\n"});
}

void err_hdl::vcch2_not_declared_deferred(std::string_view c, std::string_view f) {
    put_validity_header("VCCH-2");
    put_class(c);
    // The body ends with an open bracket, so that the deferred feature which causes the error
    // follows inside it. The bracket is closed after put_feature.
    put_lines({"must be declared as deferred\n", "class since it has a deferred feature\n", "("});
    put_feature(f);
    put_string(").\n");
    fail();
}

void err_hdl::vtat_invalid_anchor(std::string_view f) {
    feature_report(
            "VTAT", f,
            {"has an invalid anchored type - see ETL for\n", "a full description of this validity rule.\n"});
}

void err_hdl::vtug_vtcg_invalid_actual_generics(std::string_view f) {
    feature_report("VTUG/VTCG", f,
                   {"has an invalid type declaration (actual\n",
                    "generics) - see ETL for a full description of\n", "this validity rule.\n"});
}

// Shares its code with the next report: this one is for a parent that takes no generic parameters
// at all, the next for a parent given the wrong number.
void err_hdl::vtug1_parent_not_generic(std::string_view c) {
    class_report("VTUG-1", c,
                 {"is inherited with generic parameters - \n", "but it isnt a generic class.\n"});
}

void err_hdl::vtug1_generic_count(std::string_view c) {
    class_report("VTUG-1", c, {"is inherited with wrong number of generic\n", "parameters.\n"});
}

void err_hdl::vtug_generic_count(std::string_view c, int n, int m) {
    // Concerns a use of the class as a type, while the VTUG-1 reports concern inheritance. It
    // takes the line variant of the validity header and shows both counts, n before m.
    put_validity_line_header("VTUG");
    put_class(c);
    put_lines({"is used with wrong number of generic\n", "parameters ("});
    put_int(n);
    put_string(" vs. ");
    put_int(m);
    put_string(").\n");
    fail();
}

void err_hdl::basic_class_attribute(std::string_view c, std::string_view f) {
    put_constraint_line_header();
    // Both names stand inside one sentence, so they are converted here and passed as pieces
    // instead of going through put_feature and put_class.
    put_lines({"The feature \"", feature_source_name(f), "\" of class \"", class_source_name(c), "\" is an\n",
               "attribute of another type than its class: the\n", "value of a basic type is its only attribute.\n"});
    fail();
}

// Once routines and functions are refused under the same code; the reason in the body tells the
// two apart.
void err_hdl::vgcc6_once_creation_proc(std::string_view f) {
    feature_report("VGCC-6", f, {"is not a valid creation procedure,\n", "since it is a once routine.\n"});
}

void err_hdl::vgcc6_function_creation_proc(std::string_view f) {
    feature_report("VGCC-6", f,
                   {"is not a valid creation procedure,\n", "since it is a function (has a return type).\n"});
}

void err_hdl::deferred_selected(std::string_view f) {
    feature_report("", f, {"cannot be selected since it is deferred.\n"});
}

void err_hdl::vmcn3_name_clash(std::string_view f) {
    feature_report("VMCN-3", f, {"is inherited with different origins: name clash.\n"});
}

void err_hdl::vmrc1_versions_differ(std::string_view f) {
    feature_report("VMRC-1", f, {"cannot be shared : different versions.\n"});
}

void err_hdl::vgcp4_expanded_creation_args(std::string_view f) {
    feature_report(
            "VGCP-4", f,
            {"is not a valid creation procedure,\n", "since it has arguments and the class is expanded.\n"});
}

// ====== Reports built from codes ======

// A seed is name code * 8192 + class code: printed as class.feature.
void err_hdl::put_seed(int seed, const name_of &names) {
    // The remainder gives the class and the quotient the feature: seed 24581 prints names(5), a
    // dot and names(3).
    put_string(class_source_name(names(seed % 8192)));
    put_string(".");
    put_string(feature_source_name(names(seed / 8192)));
}

void err_hdl::vmrc2_version_conflict(int c, std::string_view class_path,
                                     const std::vector<std::pair<int, int>> *versions, int seed,
                                     const name_of &names) {
    set_path(std::string(class_path));
    set_linenr(0);
    put_validity_header("VMRC-2:");
    put_class(names(c));
    put_string("has more than one version of\n\"");
    put_seed(seed, names);
    put_lines({"\". ", "You have to select exactly one.\n", "\n"});
    // The table of versions is optional: with a null pointer the report ends after the request to
    // select one.
    if (versions != nullptr) {
        auto put_part = [&](int code) {
            // Code 0 stands for no name and is not looked up; question marks fill the column
            // instead.
            if (code == 0) {
                put_string("?????   ");
            } else {
                put_string(names(code));
                put_string("  ");
            }
        };
        // Each pair holds two seeds and makes one row: class and feature of the key, then class
        // and feature of the item. The pair (24581, 16391) prints the names of codes 5, 3, 7 and
        // 2. An item of 0 prints question marks twice.
        for (const auto &[key, item] : *versions) {
            put_part(key % 8192);
            put_part(key / 8192);
            put_part(item % 8192);
            put_part(item / 8192);
            put_string("\n");
        }
    }
    fail();
}

// Raised for select clauses that compete for the same seed, while vmrc2_version_conflict is for
// versions among which none has been singled out. The class c appears in the sentence itself, and
// the seed names the feature concerned.
void err_hdl::vmrc2_select_conflict(int c, std::string_view class_path, int seed, const name_of &names) {
    set_path(std::string(class_path));
    set_linenr(0);
    put_validity_header("VMRC-2:");
    put_string("There is more than one select clause for class\n\"");
    put_string(class_source_name(names(c)));
    put_string("\",\nfeature \"");
    put_seed(seed, names);
    put_lines({"\"\n", "You must select exactly one.\n"});
    fail();
}

// The stack is taken by value because the walk empties it; the caller's own stack stays as it was.
void err_hdl::vhpr1_inheritance_cycle(std::vector<int> stack, const name_of &names) {
    put_validity_header("VHPR-1:");
    put_string("The inheritance graph contains a cycle :\n");
    if (!stack.empty()) {
        // The top of the stack is the class at which the cycle closes, so it is printed both first
        // and last.
        int first = stack.back();
        put_string(class_source_name(names(first)));
        put_string(" -> ");
        stack.pop_back();
        // Walks down until the same class turns up again; what lies below only led to the cycle
        // and is not printed. The stack {1, 4, 2, 7, 4} gives 4 -> 7 -> 2 -> 4 and leaves out 1.
        // The test for empty ends the walk if the class does not occur a second time.
        while (!stack.empty() && stack.back() != first) {
            put_string(class_source_name(names(stack.back())));
            put_string(" -> ");
            stack.pop_back();
        }
        put_string(class_source_name(names(first)));
        put_string("\n");
    }
    // Also reached with an empty stack, when the report consists of the header and the first
    // sentence alone.
    fail();
}
