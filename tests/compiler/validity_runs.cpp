// Whole runs of ulc on class texts that break a rule the compiler once let through to an
// internal failure, a crash or C that gcc rejects: each gets its report at its line, and the
// valid texts beside them are translated into C that builds with the strict gcc command and
// runs. Edits of the kernel's basic classes are made in a copy of the kernel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "gcc_check.h"
#include "ulc_process.h"

namespace fs = std::filesystem;

namespace {

// One class text of a case: the test writes it under src, so file is a name relative to that
// directory.
struct class_text {
    const char *file;
    // Held as a string because most texts are put together at run time by main_text, while
    // box_text and pair_text are plain literals.
    std::string text;
};

// An edit of a kernel class: the first occurrence of from in its text becomes to.
struct kernel_edit {
    // Null, the default, means that the case uses the kernel unchanged; kernel_cluster tests this
    // member alone, so from and to must both be set whenever file is.
    const char *file = nullptr;
    // The text of from has to occur in the file, and has to be long enough that its first
    // occurrence is the intended one: infix "*" (other: INTEGER) names the operator as well as the
    // argument, so no other operator of the class is changed.
    const char *from = nullptr, *to = nullptr;
};

// One row of the table, filled by position. A null report makes the case a valid system: output
// must then be set, because it is compared with the program's output, and file is not looked at,
// so such rows give "". With a report, file must be set and output is ignored; rows that carry an
// edit still write nullptr for output to reach the last member.
struct validity_case {
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters, digits and underscores only, as GoogleTest demands.
    const char *name;
    std::vector<class_text> texts;
    const char *report;  // a part of the report; nullptr for a valid system
    // Relative to src, thus "kernel/real.e" for a class of the copied kernel. It need not be the
    // edited file: one case edits real_ref.e and expects the report against kernel/real.e.
    const char *file;  // the class text the report's class path names
    // Compared in full, not as a part, so trailing blanks and line breaks have to be given:
    // "hi\n", "eq eq eq ".
    const char *output = nullptr;  // what a valid system's program prints
    kernel_edit edit{};
};

// The root class MAIN with the features and the body of its creation procedure "make", which
// starts with an output object io; the routines follow "make".
std::string main_text(const std::string &features, const std::string &body, const std::string &routines = "") {
    return "class MAIN\ncreation make\nfeature\n" + features + "\n\tio: BASIC_IO\n\tmake is\n\t\tdo\n\t\t\t!!io\n" +
            body + "\n\t\tend\n" + routines + "end\n";
}

// BOX takes one generic parameter and PAIR takes two, so cases can give too many actuals to the
// first (2 vs. 1) and too few to the second (1 vs. 2).
const char *box_text = "class BOX [G]\nfeature\n\titem: G\nend\n";
const char *pair_text = "class PAIR [G, H]\nfeature\n\tfirst: G\n\tsecond: H\nend\n";
// A body for cases whose fault lies in a declaration, or whose program only has to prove that it
// runs. %N is the line break in the class text's own notation, which is why the valid case expects
// "hi\n". No line break ends the string, since main_text adds one after the body.
const char *hi = "\t\t\tio.put_string (\"hi%N\")";

// Three tests of one equality, each side first, then its negation; each prints eq or ne.
std::string equalities() {
    // The class must declare entities a and b. The third test swaps its branches along with the
    // operator, so a consistent equality prints the same word three times. For the REAL 2.5
    // against a COMPARABLE, the three calls give "ne ne ne " while b is still void, "eq eq eq "
    // after b := a, and "ne ne ne " once b is 3.5.
    return "\t\t\tif a = b then io.put_string (\"eq \") else io.put_string (\"ne \") end\n"
           "\t\t\tif b = a then io.put_string (\"eq \") else io.put_string (\"ne \") end\n"
           "\t\t\tif a /= b then io.put_string (\"ne \") else io.put_string (\"eq \") end\n";
}

// A sum of the terms 1; conditionals nested, each "if i = 0"; an INTEGER in parentheses.
std::string sum(int terms) {
    // Starting from one term, the loop adds terms - 1 operators: sum(3) is "1 + 1 + 1". The value
    // equals the number of terms, so the program for 4000 terms prints 4000. That sum has 3999
    // operators and stays within the limit of 4000 calls and operators, which 40000 terms exceed.
    std::string s = "1";
    for (int i = 1; i < terms; i++) s += " + 1";
    return s;
}
std::string nested_ifs(int depth) {
    // The class must declare i as an INTEGER and leave it unassigned: it starts as 0, so each
    // condition holds and the innermost instruction is reached.
    std::string s;
    for (int i = 0; i < depth; i++) s += "\t\t\tif i = 0 then\n";
    // Printing the depth shows that control passed through all the levels: 200 nested conditionals
    // print 200.
    s += "\t\t\tio.put_integer (" + std::to_string(depth) + ")\n";
    for (int i = 0; i < depth; i++) s += "\t\t\tend\n";
    return s;
}
// parenthesized(2) is "((7))". The callers put the result into the argument parentheses of
// put_integer, so a depth of 199 makes 200 pairs in the class text; the value stays 7 whatever the
// depth.
std::string parenthesized(int depth) { return std::string(depth, '(') + "7" + std::string(depth, ')'); }

// Rows are grouped by the rule they break, with the valid neighbours of a rule next to its faulty
// cases: -2147483648 is accepted as the smallest INTEGER, while 2147483648 and -2147483649 are
// each refused with the digits as last symbol, without the sign. Each row includes a main.e, since
// the system's root is always class MAIN.
const validity_case cases[] = {
        // Actual generics against the formals, expansions of basic actuals among them.
        {"expansion_too_many_actuals", {{"main.e", main_text("\ta: ARRAY [INTEGER, INTEGER, INTEGER]", hi)}},
         "Validity error in line 4 (VTUG) :\nThe class \"array\" is used with wrong number of generic\n"
         "parameters (3 vs. 1).\n",
         "main.e"},
        {"expansion_with_reference_actual",
         {{"main.e", main_text("\tb: BOX [STRING, INTEGER]", hi)}, {"box.e", box_text}},
         "Validity error in line 4 (VTUG) :\nThe class \"box\" is used with wrong number of generic\n"
         "parameters (2 vs. 1).\n",
         "main.e"},
        {"expansion_basic_then_reference", {{"main.e", main_text("\ta: ARRAY [INTEGER, STRING]", hi)}},
         "The class \"array\" is used with wrong number of generic\nparameters (2 vs. 1).\n", "main.e"},
        {"expansion_too_few_actuals", {{"main.e", main_text("\tp: PAIR [INTEGER]", hi)}, {"pair.e", pair_text}},
         "Validity error in line 4 (VTUG) :\nThe class \"pair\" is used with wrong number of generic\n"
         "parameters (1 vs. 2).\n",
         "main.e"},
        {"expansion_as_argument_type",
         {{"main.e", main_text("", hi, "\tf (x: BOX [STRING, INTEGER]) is do end\n")}, {"box.e", box_text}},
         "The class \"box\" is used with wrong number of generic\nparameters (2 vs. 1).\n", "main.e"},
        {"nested_actuals_too_many",
         {{"main.e", main_text("\tb: ARRAY [BOX [STRING, STRING]]", hi)}, {"box.e", box_text}},
         "Invalid type declaration for \"b\"\nThe type \"box [string, string]\" does not conform to \"box [g]\".\n",
         "main.e"},
        {"nested_actuals_missing", {{"main.e", main_text("\tb: ARRAY [BOX]", hi)}, {"box.e", box_text}},
         "Invalid type declaration for \"b\"\nThe type \"box\" does not conform to \"box [g]\".\n", "main.e"},
        {"creation_type_too_many_actuals",
         {{"main.e", main_text("\ta: ANY", "\t\t\t!BOX [STRING, STRING]!a")}, {"box.e", box_text}},
         "Validity error in line 9 (VTUG/VTCG) :\nInvalid type declaration for \"a\"\n"
         "The type \"box [string, string]\" does not conform to \"box [g]\".\n",
         "main.e"},
        {"constraint_too_many_actuals",
         {{"main.e", main_text("\tc: C [BOX [STRING, STRING]]", hi)},
          {"c.e", "class C [G -> BOX [STRING, STRING]]\nend\n"},
          {"box.e", box_text}},
         "The type \"box [string, string]\" does not conform to \"box [g]\".\n", "main.e"},
        {"constraint_on_an_earlier_formal_valid",
         {{"main.e", main_text("\tc: C [STRING, ARRAY [STRING]]", hi)}, {"c.e", "class C [G, H -> ARRAY [G]]\nend\n"}},
         nullptr, "", "hi\n"},
        // A formal generic in its own constraint, with and without actuals.
        {"formal_constrained_by_itself", {{"main.e", main_text("\tc: C [STRING]", hi)}, {"c.e", "class C [G -> G]\nend\n"}},
         "Error in line 1 :\nA formal generic parameter may not occur in its own\nconstraint (*VCFG*).  \n", "c.e"},
        {"formal_constrained_by_itself_basic_actual",
         {{"main.e", main_text("\tc: C [INTEGER]", hi)}, {"c.e", "class C [G -> G]\nend\n"}},
         "A formal generic parameter may not occur in its own\nconstraint (*VCFG*).", "c.e"},
        {"formal_in_an_array_constraint",
         {{"main.e", main_text("\ts: SHAPE", hi)}, {"shape.e", "class SHAPE [G -> ARRAY [G]]\nend\n"}},
         "A formal generic parameter may not occur in its own\nconstraint (*VCFG*).", "shape.e"},
        {"formal_in_a_recursive_constraint",
         {{"main.e", main_text("\tr: ROBOT [ANY]", hi)}, {"robot.e", "class ROBOT [G -> ROBOT [G]]\nend\n"}},
         "A formal generic parameter may not occur in its own\nconstraint (*VCFG*).", "robot.e"},
        // NONE has no instances and no heirs.
        {"create_none", {{"main.e", main_text("\ta: NONE", "\t\t\t!!a")}},
         "Validity error in line 9 (VGCC) :\nThe creation type may not be NONE.\n", "main.e"},
        {"create_none_as_creation_type", {{"main.e", main_text("\ta: ANY", "\t\t\t!NONE!a")}},
         "Validity error in line 9 (VGCC) :\nThe creation type may not be NONE.\n", "main.e"},
        {"inherit_none",
         {{"main.e", main_text("\ta: X", "\t\t\t!!a")}, {"x.e", "class X\ninherit\n\tNONE\nfeature\nend\n"}},
         "Error in line 3 :\nIt is not possible to inherit from class \"NONE\" (*VHPR*).  \n", "x.e"},
        // INTEGER literals and constants out of range; the smallest INTEGER is written with "-".
        {"integer_literal_too_large", {{"main.e", main_text("\ti: INTEGER", "\t\t\ti := 2147483648")}},
         "Error in line 9 :\nInteger constant is too large (Max = 2147483647).  \nLast symbol : \"2147483648\"\n",
         "main.e"},
        {"integer_constant_too_large",
         {{"main.e", main_text("\tc: INTEGER is 99999999999", "\t\t\tio.put_integer (c)")}},
         "Error in line 4 :\nInteger constant is too large (Max = 2147483647).  \nLast symbol : \"99999999999\"\n",
         "main.e"},
        {"negative_integer_constant_too_large",
         {{"main.e", main_text("\tc: INTEGER is -2147483649", "\t\t\tio.put_integer (c)")}},
         "Integer constant is too large (Max = 2147483647).  \nLast symbol : \"2147483649\"\n", "main.e"},
        {"integer_called_on_too_large", {{"main.e", main_text("", "\t\t\tio.put_integer (-2147483648.hash_code)")}},
         "Integer constant is too large (Max = 2147483647).", "main.e"},
        {"inspect_constant_too_large",
         {{"main.e", main_text("\ti: INTEGER", "\t\t\tinspect i when 2147483648 then end")}},
         "Integer constant is too large (Max = 2147483647).", "main.e"},
        {"smallest_integer_valid",
         {{"main.e", main_text("\ti: INTEGER\n\tc: INTEGER is -2147483648",
                               "\t\t\ti := -2147483648\n\t\t\tio.put_integer (i)\n\t\t\tio.put_string (\" \")\n"
                               "\t\t\tio.put_integer (c + 1)\n\t\t\tio.put_string (\" \")\n"
                               "\t\t\tio.put_integer (2147483647)")}},
         nullptr, "", "-2147483648 -2147483647 2147483647"},
        {"real_literal_too_large", {{"main.e", main_text("\tr: REAL", "\t\t\tr := 1.5e400")}},
         "Error in line 9 :\nReal constant is invalid or too large.  \nLast symbol : \"1.5e400\"\n", "main.e"},
        {"real_constant_too_large", {{"main.e", main_text("\tc: REAL is -1.5e400\n\td: REAL", "\t\t\td := c")}},
         "Error in line 4 :\nReal constant is invalid or too large.", "main.e"},
        // An external routine's name in C.
        {"external_alias_empty", {{"main.e", main_text("", "\t\t\tf", "\tf is external \"C\" alias \"\" end\n")}},
         "Error in line 11 :\nAliasname expected (must be literal string).", "main.e"},
        {"external_alias_no_identifier",
         {{"main.e", main_text("", "\t\t\tf", "\tf is external \"C\" alias \"a b\" end\n")}},
         "Aliasname expected (must be literal string).  \nLast symbol : \"a b\"\n", "main.e"},
        {"external_named_as_a_c_keyword", {{"main.e", main_text("", "\t\t\tint", "\tint is external \"C\" end\n")}},
         "Error in line 11 :\nAn external routine whose name is a keyword of C\nmust have an alias.", "main.e"},
        {"integer_constant_of_a_real", {{"main.e", main_text("\tc: INTEGER is 3.5", "\t\t\tio.put_integer (c)")}},
         "Error in line 4 :\nIllegal constant declaration (*VQMC*).", "main.e"},
        {"integer_constant_of_a_string", {{"main.e", main_text("\tc: INTEGER is \"a\"", "\t\t\tio.put_integer (c)")}},
         "Illegal constant declaration (*VQMC*).", "main.e"},
        {"real_constant_of_a_character", {{"main.e", main_text("\tc: REAL is 'a'\n\td: REAL", "\t\t\td := c")}},
         "Illegal constant declaration (*VQMC*).", "main.e"},
        {"boolean_constant_of_an_integer", {{"main.e", main_text("\tc: BOOLEAN is 5\n\td: BOOLEAN", "\t\t\td := c")}},
         "Illegal constant declaration (*VQMC*).", "main.e"},
        // A basic value against a reference, and Result where a precondition is checked.
        {"real_equal_to_comparable_valid",
         {{"main.e", main_text("\ta: REAL\n\tb: COMPARABLE",
                               "\t\t\ta := 2.5\n" + equalities() + "\t\t\tb := a\n" + equalities() +
                                       "\t\t\tb := 3.5\n" + equalities())}},
         nullptr, "", "ne ne ne eq eq eq ne ne ne "},
        {"integer_equal_to_any_valid",
         {{"main.e", main_text("\ta: INTEGER\n\tb: ANY", "\t\t\ta := 7\n\t\t\tb := a\n" + equalities())}},
         nullptr, "", "eq eq eq "},
        {"item_of_basic_values_valid",
         {{"main.e", main_text("\tr: REAL\n\ti: INTEGER",
                               "\t\t\tr := 2.5\n\t\t\ti := 7\n\t\t\tif r.item > 2.0 then io.put_integer (i.item + 2) end")}},
         nullptr, "", "9"},
        {"result_in_precondition",
         {{"main.e", main_text("", "\t\t\tio.put_integer (f)",
                               "\tf: INTEGER is\n\t\trequire\n\t\t\tResult = 0\n\t\tdo\n\t\t\tResult := 1\n\t\tend\n")}},
         "Error in line 13 :\n\"Result\" may not appear in a precondition (*VEEN-2*).  \n", "main.e"},
        // Deep input within the limits is translated; beyond them the limit is reported at its line.
        {"sum_of_4000_terms_valid", {{"main.e", main_text("\ti: INTEGER", "\t\t\ti := " + sum(4000) + "\n\t\t\tio.put_integer (i)")}},
         nullptr, "", "4000"},
        {"sum_of_40000_terms", {{"main.e", main_text("\ti: INTEGER", "\t\t\ti := " + sum(40000))}},
         "Error in line 9 :\n\n\nNOTE: Implementation constraint : \nImplementation constraint : \n"
         "An expression may nest at most 4000 calls\nand operators.",
         "main.e"},
        {"ifs_nested_200_valid", {{"main.e", main_text("\ti: INTEGER", nested_ifs(200))}}, nullptr, "", "200"},
        {"ifs_nested_2000", {{"main.e", main_text("\ti: INTEGER", nested_ifs(2000))}},
         "Implementation constraint : \nInstructions may be nested at most 1000 deep.", "main.e"},
        {"parentheses_nested_199_valid",
         {{"main.e", main_text("", "\t\t\tio.put_integer (" + parenthesized(199) + ")")}}, nullptr, "", "7"},
        {"parentheses_nested_2000", {{"main.e", main_text("", "\t\t\tio.put_integer (" + parenthesized(2000) + ")")}},
         "Error in line 9 :\n\n\nNOTE: Implementation constraint : \nImplementation constraint : \n"
         "Expressions may be nested at most 1000 deep.",
         "main.e"},
        // The basic classes' operators are C operators: the kernel's text must declare them so.
        {"integer_operator_on_a_string",
         {{"main.e", main_text("", hi)}},
         "NOTE: Implementation constraint (line 54) :\nThe feature \"*\" of class \"integer\" is compiled\n"
         "as a C operator: its arguments and its result\nmust be of basic types.\n",
         "kernel/integer.e",
         nullptr,
         {"integer.e", "infix \"*\" (other: INTEGER)", "infix \"*\" (other: STRING)"}},
        {"real_operator_on_a_reference",
         {{"main.e", main_text("", hi)}},
         "The feature \"+\" of class \"real\" is compiled\nas a C operator",
         "kernel/real.e",
         nullptr,
         {"real.e", "infix \"+\" (other: REAL)", "infix \"+\" (other: REAL_REF)"}},
        {"basic_class_with_an_attribute",
         {{"main.e", main_text("", hi)}},
         "NOTE: Implementation constraint : \nThe feature \"code\" of class \"character\" is an\n"
         "attribute of another type than its class: the\nvalue of a basic type is its only attribute.\n",
         "kernel/character.e",
         nullptr,
         {"character.e", "to_integer: INTEGER is", "code: INTEGER\n\n\tto_integer: INTEGER is"}},
        {"basic_value_anchored_to_its_reference_class",
         {{"main.e", main_text("", hi)}},
         "The feature \"item\" of class \"real\" is an\nattribute of another type than its class",
         "kernel/real.e",
         nullptr,
         {"real_ref.e", "item: REAL", "item: like Current"}},
        {"real_prefix_giving_a_reference",
         {{"main.e", main_text("", hi)}},
         "The feature \"-\" of class \"real\" is compiled\nas a C operator",
         "kernel/real.e",
         nullptr,
         {"real.e", "prefix \"-\": REAL", "prefix \"-\": REAL_REF"}},
};

std::string kernel_cluster(const kernel_edit &edit) {
    // The variable is written literally into prog.pdl and left for the compiler to resolve; the
    // copy below takes its source from the KESTAVIN_DIR macro instead.
    if (!edit.file) return "\"$KESTAVIN/library/kernel\"";
    // Needs src to exist already, as the copy creates only the last directory of the path, and
    // needs src/kernel not to hold these files, as copying onto an existing file throws. The test
    // ensures both by emptying its directory and creating src before it calls this function.
    fs::copy(fs::path(KESTAVIN_DIR) / "library/kernel", "src/kernel");
    std::string path = "src/kernel/" + std::string(edit.file);
    std::string text = file_text(path);
    size_t at = text.find(edit.from);
    // A kernel text that no longer contains from fails the test here with the file and the missing
    // text. It is an EXPECT because an ASSERT can only be used in a function that returns void.
    EXPECT_NE(at, std::string::npos) << edit.file << ": " << edit.from;
    // Without this test a failed search would pass npos to replace, which throws out_of_range and
    // would bury the message above.
    if (at != std::string::npos) text.replace(at, std::string(edit.from).size(), edit.to);
    write_file(path, text);
    // Relative to the working directory and below src, so the report's class path contains
    // "/src/kernel/", which the test looks for.
    return "\"src/kernel\"";
}

// The fixture holds no state of its own; what a case needs comes from its table row and from the
// files written in the working directory.
class validity_runs : public ::testing::TestWithParam<validity_case> {};

// An invalid system ends with exit status 255 and its report, never an internal failure, and
// leaves the build step no request; a valid one builds with the strict gcc command and runs.
TEST_P(validity_runs, give_their_report_or_build_and_run) {
    const validity_case &c = GetParam();
    // The working directory belongs to the test: everything in it is deleted, so it must be a
    // scratch directory, and two cases must not run in the same one at once. Otherwise a ulcb.inp
    // or a program left by an earlier valid case could decide the result of this one.
    for (const auto &entry : fs::directory_iterator(".")) fs::remove_all(entry.path());
    fs::create_directories("src");
    for (const auto &t : c.texts) write_file("src/" + std::string(t.file), t.text);
    // The arguments are evaluated before the file is written, so an edited kernel is already in
    // place under src when the description that names it appears.
    write_file("prog.pdl", "program prog root main : \"make\" cluster " + kernel_cluster(c.edit) +
                                   " end \"$KESTAVIN/library/containers\" end \"src\" end end -- program prog\n");
    std::string sanitize = RUN3_LINK_OPTIONS;
    // The sanitize options stand on both the compiler and the linker line, so objects and program
    // are built with the same set. Both this file and prog.pdl have to be there before the
    // compiler is started below.
    write_file("quorv", "compiler : gcc " + std::string(generated_c_options) + " " + sanitize +
                                "\nlinker : gcc " + sanitize + "\nmake : make\nansi\n");
    run_result r = run_ulc({"prog"});
    // Leaving out the first letter matches "Internal" as well as "internal". The check applies to
    // valid and invalid systems alike.
    EXPECT_EQ(r.err.find("nternal"), std::string::npos) << r.err;
    if (!c.report) {
        // The steps of a valid case build on each other, so each is an ASSERT: a failed
        // translation, build or run ends the case there and shows the output of the step that
        // failed.
        ASSERT_EQ(r.status, 0) << r.err;
        // KESTAVIN_DIR is joined to the command as adjacent string literals, so the macro must be
        // a literal that ends in a slash.
        ASSERT_EQ(std::system(KESTAVIN_DIR "bin/ulcb -j 2 > build.out 2>&1"), 0) << file_text("build.out");
        // Error output goes into the same file as normal output, so a message printed there makes
        // the comparison fail even if the program ends with status 0.
        ASSERT_EQ(std::system("./prog > prog.out 2>&1"), 0) << file_text("prog.out");
        EXPECT_EQ(file_text("prog.out"), c.output);
        return;
    }
    // From here on the checks are independent EXPECTs, so one run shows a wrong status, a wrong
    // text and a wrong file together.
    EXPECT_EQ(r.status, 255) << r.out << r.err;
    EXPECT_FALSE(fs::exists("ulcb.inp"));
    EXPECT_NE(r.err.find(c.report), std::string::npos) << r.err;
    // The leading slash and the closing quote with its line break tie the match to the whole file
    // name at the end of a line: for "c.e" the text sought is /src/c.e followed by the quote,
    // which a path ending in src/abc.e does not contain.
    EXPECT_NE(r.err.find("/src/" + std::string(c.file) + "\"\n"), std::string::npos) << r.err;
}

// Naming the tests after their rows instead of their index keeps a test's name the same when rows
// are added or moved, and lets a single case be picked with a filter such as *create_none.
INSTANTIATE_TEST_SUITE_P(table, validity_runs, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<validity_case> &info) { return info.param.name; });

}  // namespace
