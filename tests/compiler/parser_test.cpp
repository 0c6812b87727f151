// The class-text parser: each construct's tree in printed form, faulty texts with their
// message and line, and the reading of generic expansions.
#include <gtest/gtest.h>

#include "parser_fixture.h"

namespace {

// The tree of expression e, read as the source of an assignment in a function.
std::string expr(const std::string &e, int *message = nullptr) {
    parse_env env;
    // The closing "end end" stands on a new line, and whatever the expression leaves unread is
    // taken as the start of another instruction.
    std::string text = "class X feature f: INTEGER is do y := " + e + "\n end end";
    if (!env.parse(text)) {
        // Written only on failure, so a caller that starts with 0 can tell an accepted text from a
        // refused one.
        if (message) *message = env.error()->k1;
        return "error " + std::to_string(env.error()->k1);
    }
    auto &s = env.routine("f")->body->statements;
    std::string out = print(s[0].get());
    out = out.substr(5);  // "y := "
    // Further instructions are appended after " | ", so a text that was split is not mistaken for
    // one expression.
    for (size_t i = 1; i < s.size(); i++) out += " | " + print(s[i].get());
    return out;
}

TEST(parser_expressions, precedence_and_associativity) {
    // Operators print as calls, the left operand before the dot and the right one as argument. In
    // a + b * c - d the product is built first, then added to a, and d is subtracted from that
    // sum. Equal levels group to the left, even for "^" and "implies"; a free operator such as
    // "#+" binds tighter than "^", and "not" tighter than "=".
    struct {
        const char *text;
        const char *tree;
    } cases[] = {
            {"a + b * c - d", "((a._i+((b._i*(c))))._i-(d))"},
            {"a ^ b ^ c", "((a._i^(b))._i^(c))"},
            {"a implies b implies c", "((a._iimplies(b))._iimplies(c))"},
            {"a or b and c", "(a._ior((b._iand(c))))"},
            {"a and then b or else c", "((a._iand then(b))._ior else(c))"},
            {"a xor b", "(a._ixor(b))"},
            {"x \\\\ y // z / w", "(((x._imod(y))._i//(z))._i/(w))"},
            {"a < b + 1", "(a._i<((b._i+(1))))"},
            {"not a = b", "((a._pnot)._i=(b))"},
            {"-(-a)", "((a._p-)._p-)"},
            {"a #+ b ^ c", "((a._i#+(b))._i^(c))"},
            {"#- a", "(a._p#-)"},
            {"a.b (x).c", "((a.b(x)).c)"},
            {"f (x, 'c', \"s\", 1.5, 101b, true)", "(current.f(x,'c',\"s\",1.5,101b,true))"},
            {"f (x) (y)", "(current.f(x)) | y"},  // the second list is a new instruction
            {"current.g + result", "((current.g)._i+(result))"},
            {"f (<<1, 2>>, $g)", "(current.f(<<1,2>>,$g))"},
            {"<<>>", "<<>>"},
            {"$g", "$g"},
    };
    for (auto &c : cases) EXPECT_EQ(expr(c.text), c.tree) << c.text;
}

TEST(parser_expressions, faults) {
    // Several texts lie close to accepted ones: "- - a" is refused while "-(-a)" is read, and "old
    // a" fails here although a postcondition may contain it.
    struct {
        const char *text;
        int message;
    } cases[] = {
            {"a = b = c", 196},  // the second "=" is left over and starts no instruction
            {"- - a", 196},     {"a +", 196}, {"strip (a)", 403}, {"old a", 159},  {"<<1, <<2>> >>", 402},
            {"f (a b)", 210},   {"$1", 211},  {"a. 1", 196},      {"a + $b", 196}, {"a + f (1", 210},
    };
    for (auto &c : cases) {
        // Reset for each case, so a text that is wrongly accepted shows up as 0 instead of the
        // previous case's number.
        int message = 0;
        expr(c.text, &message);
        EXPECT_EQ(message, c.message) << c.text;
    }
}

TEST(parser_expressions, warnings_insert_the_missing_token) {
    parse_env env;
    // Three closing tokens are missing, and the warnings come in reading order: the ")" of the
    // arguments, the ")" after a + b, and the ">>" after 1. The parse must still succeed.
    ASSERT_TRUE(env.parse("class X feature f (a: X : INTEGER is do y := (a + b \n z := <<1 \n end end"));
    EXPECT_EQ(env.errors.warnings(), (std::vector<int>{103, 142, 101}));
}

// The printed body of routine f in a class with the given feature text.
std::string body(const std::string &features, int *message = nullptr, int *line = nullptr) {
    parse_env env;
    if (!env.parse("class X feature\n" + features + "\nend")) {
        if (message) *message = env.error()->k1;
        if (line) *line = env.error()->line;
        return "error";
    }
    // A class that parses but has no executable routine f gives "no routine", which keeps it apart
    // from a refused text.
    auto r = env.routine("f");
    return r ? print(r->body.get()) : "no routine";
}

TEST(parser_instructions, each_instruction_gives_its_record) {
    // Some results differ in shape from their source. An empty check or debug leaves no node, an
    // elseif becomes an if inside the else part, and each value or range of a "when" list becomes
    // a case of its own with the same code: 1, 3..5, 7 gives 1..1, 3..5 and 7..7. In the last text
    // f lacks its "end", and the colon after h shows that a new feature begins there.
    struct {
        const char *text;
        const char *tree;
    } cases[] = {
            {"f is do a := b; c ?= d end", "{a := b; c ?= d}"},
            {"f: X is do Result := 1 end", "{result := 1}"},
            {"f is do !!a; !!b.make (1); !C!c.make end",
             "{create a; create b (b.make(1)); create {c} c (c.make)}"},
            {"f is do ! ! a end", "{create a}"},
            {"f is do check a; t: b end end", "{check [Nr. 1: a; t: b]}"},
            {"f is do check end; debug end; debug (\"k\") end g end", "{g}"},
            {"f is do debug (\"k\", \"l\") g end end", "{debug(\"k\"\"l\") {g}}"},
            {"f is do if a then b elseif c then d else e end end",
             "{if a then {b} else {if c then {d} else {e}}}"},
            {"f is do if a then end end", "{if a then {}}"},
            {"f is do from i := 0 invariant i >= 0 variant n - i until i = n loop g end end",
             "{from {i := 0} invariant [Nr. 1: (i._i>=(0))] variant (n._i-(i)) until (i._i=(n)) loop {g}}"},
            {"f is do from until a loop end end", "{from {} invariant [] variant void until a loop {}}"},
            {"f is do inspect x when 1, 3..5, 7 then a when 'z' then else end end",
             "{inspect x when 1..1 {a} when 3..5 {a} when 7..7 {a} when 'z'..'z' {} else {}}"},
            {"f is do a.b (1) end", "{(a.b(1))}"},
            {"f is do g end\n h is do end", "{g}"},
            {"f is do g\n h: INTEGER", "{g}"},
    };
    for (auto &c : cases) {
        // Printed with a mismatch, so a text refused by the parser shows its message number beside
        // the expected tree.
        int message = 0;
        EXPECT_EQ(body(c.text, &message), c.tree) << c.text << " message " << message;
    }
}

TEST(parser_instructions, faults_give_message_and_line) {
    struct {
        const char *text;
        int message, line;
    } cases[] = {
            {"f is do\n current := 1 end", 177, 3},
            {"f (a: X) is do\n a := 1 end", 177, 3},
            {"f is do\n result ?= 1 end", 164, 3},
            {"f is do\n a := end", 196, 3},
            {"f is do\n a.b := 1 end", 176, 3},
            {"f is do\n retry end", 194, 3},
            {"f is do\n !X a end", 148, 3},
            {"f is do\n !!current end", 172, 3},
            {"f is do\n from a loop end end", 196, 3},
            {"f is do\n from until a end end", 141, 3},
            {"f is do\n from variant x loop end end", 158, 3},
            {"f is do\n check <<1>> end end", 405, 3},
            {"f is deferred\n rescue retry end", 186, 4},  // at the token after the body
            {"f is local a: X deferred end", 186, 3},
            {"f is external \"C\" rescue end", 193, 2},
            {"f is external C end", 140, 2},
            {"f is external \"C\" alias x end", 102, 2},
            {"f is\n end", 165, 3},
            {"f is do check 1: a end end", 139, 2},
    };
    for (auto &c : cases) {
        // Both start at 0, a value no case expects, so an accepted text fails both checks.
        int message = 0, line = 0;
        body(c.text, &message, &line);
        EXPECT_EQ(message, c.message) << c.text;
        EXPECT_EQ(line, c.line) << c.text;
    }
}

TEST(parser_instructions, retry_in_rescue_and_missing_ends_warn) {
    parse_env env;
    // The "if" in h has no "then", which gives the one warning. The retry in the rescue clause
    // gives none, although the same word in a routine body is error 194.
    ASSERT_TRUE(env.parse("class X feature f is do g rescue retry end\n"
                          "h is do if a b end\n end end"));
    EXPECT_EQ(print(env.routine("f")->rescue_clause.get()), "{retry}");
    EXPECT_EQ(env.errors.warnings(), (std::vector<int>{155}));
}

TEST(parser_routines, bodies_and_assertions) {
    parse_env env;
    // Names declared together count singly, and "require else" and "ensure then" are kept as flags
    // beside the clauses.
    ASSERT_TRUE(env.parse("class X feature\n"
                          "f (a, b: INTEGER; c: X): INTEGER is require else a > 0; pos: b > 0; c /= Void\n"
                          "  local i: INTEGER do Result := a ensure then Result = old a; t: Result > 0\n"
                          "  end\n"
                          "g is once end\n"
                          "h is deferred ensure x end\n"
                          "k is external \"C\" alias \"k_impl\" end\n"
                          "end"));
    auto f = env.routine("f");
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->require_else);
    EXPECT_TRUE(f->ensure_then);
    // Only clauses without a label are numbered: c /= Void is the third clause but the second
    // unlabelled one, hence "Nr. 2".
    EXPECT_EQ(print(f->preconditions), "[Nr. 1: (a._i>(0)); pos: (b._i>(0)); Nr. 2: (c._i/=(void))]");
    // The clause that uses "old" is left out, with a warning on its line.
    EXPECT_EQ(print(f->postconditions), "[t: (result._i>(0))]");
    // Leaving out the clause is no error: the parse succeeds, and this warning is the one report.
    ASSERT_EQ(env.errors.reports.size(), 1u);
    EXPECT_EQ(env.errors.reports[0].k1, 406);
    EXPECT_EQ(env.errors.reports[0].line, 3);
    // One entry per name: "a, b: INTEGER; c: X" gives three.
    ASSERT_EQ(f->formal_args.size(), 3u);
    EXPECT_EQ(print(f->formal_args[2]->type.get()), "x");
    EXPECT_EQ(print(f->type.get()), "basic integer");
    ASSERT_EQ(f->locals.size(), 1u);
    EXPECT_TRUE(dynamic_cast<s_o_rout *>(env.feature("g")));
    // Tests the pointer itself, because print gives "{}" for a null list and for an empty one.
    EXPECT_FALSE(env.routine("g")->body);
    auto h = dynamic_cast<s_d_rout *>(env.feature("h"));
    ASSERT_TRUE(h);
    // A deferred routine has no body but keeps its assertions, and numbering starts again at 1 for
    // each routine.
    EXPECT_EQ(print(h->postconditions), "[Nr. 1: x]");
    auto k = dynamic_cast<s_x_rout *>(env.feature("k"));
    ASSERT_TRUE(k);
    // A manifest string keeps its letter case, while identifiers are stored in lower case.
    EXPECT_EQ(text_of(k->langname), "C");
    EXPECT_EQ(text_of(k->aliasname), "k_impl");
}

TEST(parser_routines, assertion_faults) {
    // The last two share their cause with ordinary code: Result needs a declared result type, and
    // argument names must differ. A local is unknown inside a postcondition, so i fails there as
    // an expression.
    struct {
        const char *text;
        int message;
    } cases[] = {
            {"f is require old a do end", 159},
            {"f is local i: X do ensure i > 0 end", 196},
            {"f is do Result := 1 end", 164},
            {"f (a, a: X) is do end", 205},
    };
    for (auto &c : cases) {
        int message = 0;
        body(c.text, &message);
        EXPECT_EQ(message, c.message) << c.text;
    }
}

// {====== Classes and features ======}

TEST(parser_classes, header_parents_and_adaptation) {
    parse_env env;
    // The name "list" must be passed along, because a class text whose name differs from the
    // requested one is refused. The second parent, A, has no adaptation clause and therefore no
    // "end" of its own.
    ASSERT_TRUE(env.parse("indexing names: a, \"b\"; c\n"
                          "deferred class LIST [G, H -> A] obsolete \"old\"\n"
                          "inherit B rename f as g, infix \"+\" as plus export {A, NONE} all; {C} h, k\n"
                          "  undefine u redefine r, s select t end\n"
                          "  A\n"
                          "feature end",
                          "list"));
    s_class &c = env.cls;
    EXPECT_TRUE(c.deferred_class);
    EXPECT_EQ(text_of(c.identifier), "list");
    EXPECT_EQ(text_of(c.obsolete_msg), "old");
    ASSERT_EQ(c.formal_generics.size(), 2u);
    // A formal without a written constraint gets GENERAL as its constraint.
    EXPECT_EQ(print(c.formal_generics[0]->constraint.get()), "general");
    EXPECT_EQ(print(c.formal_generics[1]->constraint.get()), "a");
    // Parents sorted by class code: A before B.
    ASSERT_EQ(c.inheritance.size(), 2u);
    // A is inherited second but was already named as the constraint of H, so it received the
    // smaller code.
    EXPECT_EQ(print(c.inheritance[0]->classtype.get()), "a");
    s_parent &b = *c.inheritance[1];
    EXPECT_EQ(print(b.classtype.get()), "b");
    ASSERT_EQ(b.rename_clause.size(), 2u);
    // Operators are compared in their stored form, with "_i" before an infix symbol; the new name
    // is an ordinary identifier.
    EXPECT_EQ(text_of(b.rename_clause[1]->old_name), "_i+");
    EXPECT_EQ(text_of(b.rename_clause[1]->new_name), "plus");
    ASSERT_EQ(b.export_clause.size(), 2u);
    // "all" is held as a flag, whereas the second item lists its two features by name.
    EXPECT_TRUE(b.export_clause[0]->all_);
    EXPECT_EQ(b.export_clause[0]->exported_to.size(), 2u);
    EXPECT_EQ(b.export_clause[1]->feature_list.size(), 2u);
    EXPECT_EQ(b.undefine_clause.size(), 1u);
    EXPECT_EQ(b.redefine_clause.size(), 2u);
    EXPECT_EQ(b.select_clause.size(), 1u);
}

TEST(parser_classes, default_parents) {
    parse_env env;
    // A class without an inherit clause still gets a parent, ANY.
    ASSERT_TRUE(env.parse("class X end"));
    ASSERT_EQ(env.cls.inheritance.size(), 1u);
    EXPECT_EQ(print(env.cls.inheritance[0]->classtype.get()), "any");
    // GENERAL is the exception and stays without parents, which gives the hierarchy a top.
    ASSERT_TRUE(env.parse("class GENERAL end", "general"));
    EXPECT_TRUE(env.cls.inheritance.empty());
}

TEST(parser_classes, creation_and_feature_clients) {
    parse_env env;
    // The creation clauses name procedures that are declared only further down, in the last
    // feature clause.
    ASSERT_TRUE(env.parse("class X creation make creation {A} c1, c2 creation {} c3\n"
                          "feature a: INTEGER feature {NONE} b: INTEGER feature {} c: INTEGER\n"
                          "feature {A, B} make is do end c1, c2, c3 is do end end"));
    auto &cr = env.cls.creation_procs;
    ASSERT_EQ(cr.size(), 3u);
    // A clause without a client list is open to ANY.
    EXPECT_EQ(cr[0]->exported_to, (std::vector<int>{nm_class_id("any")}));
    EXPECT_EQ(cr[1]->features.size(), 2u);
    // Empty braces are treated differently by the two kinds of clause: here the client list stays
    // empty, while for features, below, it becomes NONE.
    EXPECT_TRUE(cr[2]->exported_to.empty());
    EXPECT_EQ(env.feature("a")->exported_to, (std::vector<int>{nm_class_id("any")}));
    EXPECT_EQ(env.feature("b")->exported_to, (std::vector<int>{nm_class_id("none")}));
    EXPECT_EQ(env.feature("c")->exported_to, (std::vector<int>{nm_class_id("none")}));
    EXPECT_EQ(env.feature("make")->exported_to.size(), 2u);
    // One node per declared name.
    EXPECT_EQ(env.cls.features.size(), 7u);
    // Names declared together share the text of their declaration but not their node.
    EXPECT_NE(env.feature("c1"), env.feature("c2"));
}

TEST(parser_classes, attributes_constants_and_unique_values) {
    parse_env env;
    ASSERT_TRUE(env.parse("class X feature\n"
                          "a: INTEGER\n"
                          "five: INTEGER is 5\n"
                          "minus: INTEGER is - 5\n"
                          "s: STRING is \"text\"\n"
                          "b: BOOLEAN is true\n"
                          "u, v, w: INTEGER is unique\n"
                          "z: INTEGER is unique\n"
                          "bits: BIT 8 is 1010b\n"
                          "r: REAL is 2.5\n"
                          "end"));
    EXPECT_TRUE(dynamic_cast<s_attr *>(env.feature("a")));
    // The cast to a reference throws if the feature is not a constant, so a wrong kind of node
    // fails the test here.
    auto value = [&](const char *n) { return text_of(dynamic_cast<s_const &>(*env.feature(n)).value); };
    EXPECT_EQ(value("five"), "5");
    // The sign is read separately from the number and joined to it, so the blank in "- 5" is lost.
    EXPECT_EQ(value("minus"), "-5");
    EXPECT_EQ(value("s"), "text");
    EXPECT_EQ(value("b"), "true");
    // Unique values count on through the whole class: u, v and w get 1, 2 and 3, and z, in a later
    // declaration, gets 4.
    EXPECT_EQ(value("u") + value("v") + value("w") + value("z"), "1234");
    // The "b" suffix marks the notation and is not part of the value.
    EXPECT_EQ(value("bits"), "1010");
    EXPECT_EQ(print(env.feature("bits")->type.get()), "bit 8");
    EXPECT_EQ(value("r"), "2.5");
}

TEST(parser_classes, operator_features_and_frozen_names) {
    parse_env env;
    // The symbol "#>" is no built-in operator but is accepted as a free one; "=>" is refused among
    // the faults below.
    ASSERT_TRUE(env.parse("class X feature\n"
                          "infix \"+\" (o: X): X is do end\n"
                          "prefix \"-\": X is do end\n"
                          "infix \"#>\" (o: X): X is do end\n"
                          "frozen f, g is do end\n"
                          "end"));
    EXPECT_TRUE(env.feature("_i+"));
    EXPECT_TRUE(env.feature("_p-"));
    EXPECT_TRUE(env.feature("_i#>"));
    // The keyword covers only the name it stands before, not the whole declaration.
    EXPECT_TRUE(env.feature("f")->feature_name->is_frozen);
    EXPECT_FALSE(env.feature("g")->feature_name->is_frozen);
}

TEST(parser_classes, missing_is_and_trailing_text_warn) {
    parse_env env;
    // A "do" without "is" before it gives 138, and the word after the class's last "end" gives
    // 212. Neither stops the parse.
    ASSERT_TRUE(env.parse("class X feature f: INTEGER do end end\nextra"));
    EXPECT_TRUE(env.routine("f"));
    EXPECT_EQ(env.errors.warnings(), (std::vector<int>{138, 212}));
    ASSERT_TRUE(env.parse("class X feature a: INTEGER"));
    // Reports pile up over both parses, so only the last one belongs to this text, which stops
    // before the class's "end".
    EXPECT_EQ(env.errors.warnings().back(), 120);
}

TEST(parser_classes, types) {
    parse_env env;
    ASSERT_TRUE(env.parse("class LIST [G] feature\n"
                          "a: ARRAY [INTEGER]\n"
                          "b: ARRAY [ARRAY [INTEGER]]\n"
                          "c: HASH_TABLE [STRING, INTEGER]\n"
                          "d: like Current\n"
                          "e: like a\n"
                          "f: BIT n\n"
                          "g: POINTER\n"
                          "h: expanded A\n"
                          "i: G\n"
                          "j: DOUBLE\n"
                          "k: LIST [G]\n"
                          "end",
                          "list"));
    // An INTEGER actual is folded into the class name as a code letter, and other actuals stay in
    // brackets. HASH_TABLE [STRING, INTEGER] becomes "_oi_hash_table[string]": "o" for the STRING
    // that stays, "i" for the INTEGER that goes. In ARRAY [ARRAY [INTEGER]] only the inner array
    // is folded, because its result is a class type again.
    struct {
        const char *name;
        const char *type;
    } cases[] = {
            {"a", "_i_array"},
            {"b", "array[_i_array]"},
            {"c", "_oi_hash_table[string]"},
            {"d", "like current"},
            {"e", "like a"},
            {"f", "bit n"},
            {"g", "pointer"},
            {"h", "expanded a"},
            {"i", "g#0->general"},
            {"j", "basic real"},
            {"k", "list[g#0->general]"},
    };
    for (auto &c : cases) EXPECT_EQ(print(env.feature(c.name)->type.get()), c.type) << c.name;
}

TEST(parser_classes, class_level_faults) {
    struct {
        const char *text;
        int k1, k2, line;
    } cases[] = {
            {"clas X end", 112, -1, 1},
            {"class end", 111, -1, 1},
            {"class Y end", 195, 197, 1},
            {"class X export end", 201, -1, 1},
            {"class X [ANY] end", 160, -1, 1},
            {"class X [G, G] end", 161, -1, 1},
            {"class X [G -> ] end", 113, -1, 1},
            {"class X [G -> LIST [G]] end", 213, -1, 1},
            {"class X inherit ZOR_SPEC end", 404, -1, 1},
            {"class X inherit A rename f as g\n feature end", 117, -1, 2},
            {"class X inherit A rename f as g, f as h end end", 156, 175, 1},
            {"class X inherit A redefine f, f end end", 156, 162, 1},
            {"class X inherit A undefine f, f end end", 156, 163, 1},
            {"class X inherit A select f, f end end", 156, 182, 1},
            {"class X inherit A export {A} all; {B} all end end", 180, -1, 1},
            {"class X inherit A export {A} f, f end end", 156, 181, 1},
            {"class X inherit UNKNOWN end", 199, 190, 1},
            {"deferred class X creation make end", 173, -1, 1},
            {"expanded class X creation a, b end", 174, -1, 1},
            {"class X creation {A make end", 109, -1, 1},
            {"class X feature {A f: X end", 109, -1, 1},
            {"class X feature f, f: X end", 156, 166, 1},
            {"class X feature 1 end", 196, 106, 1},
            {"class X feature f ( do end end", 132, -1, 1},
            {"class X feature f (a X) is do end end", 118, -1, 1},
            {"class X feature f (1) is do end end", 196, 105, 1},
            {"class X feature infix \"+\": X is do end end", 169, -1, 1},
            {"class X feature infix \"+\" (a, b: X): X is do end end", 169, -1, 1},
            {"class X feature prefix \"-\" (a: X): X is do end end", 168, -1, 1},
            {"class X feature infix \"=>\" (a: X): X is do end end", 169, -1, 1},
            {"class X feature prefix \"*\": X is do end end", 168, -1, 1},
            {"class X feature infix + (a: X): X is do end end", 135, -1, 1},
            {"class X feature prefix x: X is do end end", 146, -1, 1},
            {"class X feature a: X is 5 end", 184, -1, 1},
            {"class X feature a: ARRAY [INTEGER] is 5 end", 184, -1, 1},
            {"class X feature a is 5 end", 184, -1, 1},
            {"class X feature a: REAL is unique end", 185, -1, 1},
            {"class X feature f is obsolete 5 do end end", 151, -1, 1},
            {"class X creation f feature f: X is do end end", 156, 203, 1},
            {"class X [G] feature f: G is once end end", 170, -1, 1},
            {"class X feature frozen f is deferred end end", 167, -1, 1},
            {"class X feature f is do end x end", 165, -1, 1},
            {"class X feature a: X\n 5 end", 196, 106, 2},
            {"class X feature a: BIT 0 end", 189, -1, 1},
            {"class X feature a: BIT - 3 end", 189, -1, 1},
            {"class X feature a: BIT 'c' end", 188, -1, 1},
            {"class X feature a: BIT 99999999999 end", 188, -1, 1},
            {"class X feature a: expanded G end", 199, 190, 1},
            {"class X [G] feature a: expanded G end", 143, -1, 1},
            {"class X invariant Result end", 164, -1, 1},
            {"class X creation make 5", 120, -1, 1},
            {"indexing 1: a class X end", 134, -1, 1},
    };
    for (auto &c : cases) {
        // Each case needs its own environment, because error() returns the first error recorded
        // and would otherwise keep showing the first case's.
        parse_env env;
        EXPECT_FALSE(env.parse(c.text)) << c.text;
        const report *r = env.error();
        // Leaves the whole test when there is no error, since r is read below; the remaining cases
        // then do not run.
        ASSERT_TRUE(r) << c.text;
        EXPECT_EQ(r->k1, c.k1) << c.text;
        EXPECT_EQ(r->k2, c.k2) << c.text;
        EXPECT_EQ(r->line, c.line) << c.text;
    }
}

TEST(parser_classes, root_class_rules) {
    // These texts fail only because their class is the universe's root: it needs a creation clause
    // with a procedure without arguments, and may be neither deferred nor generic.
    struct {
        const char *text;
        int k1, k2;
    } cases[] = {
            {"class ROOT_CLASS feature make is do end end", 156, 206},
            {"class ROOT_CLASS creation make feature make (a: X) is do end end", 156, 202},
            {"deferred class ROOT_CLASS end", 207, -1},
            {"class ROOT_CLASS [G] end", 187, -1},
    };
    for (auto &c : cases) {
        parse_env env;
        EXPECT_FALSE(env.parse(c.text, "root_class")) << c.text;
        EXPECT_EQ(env.error()->k1, c.k1) << c.text;
        EXPECT_EQ(env.error()->k2, c.k2) << c.text;
    }
    parse_env env;
    // Differs from the first case only by "creation make", which shows that the clause was the
    // cause.
    EXPECT_TRUE(env.parse("class ROOT_CLASS creation make feature make is do end end", "root_class"));
}

TEST(parser_classes, creation_types_are_suppliers_once) {
    parse_env env;
    ASSERT_TRUE(env.parse("class X feature f is do !A!a; !A!b; !B!c end end"));
    // Three creations name two distinct types. A type is entered at its first use, so A comes
    // before B.
    ASSERT_EQ(env.cls.cr_suppliers.size(), 2u);
    EXPECT_EQ(print(env.cls.cr_suppliers[1].get()), "b");
}

TEST(parser_classes, renamed_classes_follow_the_universe) {
    parse_env env;
    // Set before the parse, because the alias is looked up while class names are read: the client
    // B is then stored under the code of C.
    env.universe.aliases["b"] = "c";
    ASSERT_TRUE(env.parse("class X inherit A export {B} all end end"));
    EXPECT_EQ(env.cls.inheritance[0]->export_clause[0]->exported_to, (std::vector<int>{nm_class_id("c")}));
}

// {====== Generic expansions ======}

TEST(parser_expansions, basic_formals_are_dropped_and_read_as_basic_types) {
    parse_env env;
    // The text is that of SORTED_TABLE, but it is compiled as "_ii_sorted_table": the two letters
    // make both G and H INTEGER.
    ASSERT_TRUE(env.parse("class SORTED_TABLE [G, H] feature k: G; v: H; l: LIST [H] end", "sorted_table",
                          "_ii_sorted_table"));
    EXPECT_EQ(text_of(env.cls.identifier), "_ii_sorted_table");
    EXPECT_TRUE(env.cls.formal_generics.empty());
    EXPECT_EQ(print(env.feature("k")->type.get()), "basic integer");
    // The replaced formal counts as a basic actual in turn, so LIST [H] is itself folded into a
    // code-letter name.
    EXPECT_EQ(print(env.feature("l")->type.get()), "_i_list");

    // The letter "o" keeps G as a formal, and "i" turns H into INTEGER. That is also why the
    // constant c: H is 5 is accepted, which a class type would not allow.
    ASSERT_TRUE(env.parse("class HASH_TABLE [G, H] feature k: G; v: H; c: H is 5 end", "hash_table",
                          "_oi_hash_table"));
    ASSERT_EQ(env.cls.formal_generics.size(), 1u);
    EXPECT_EQ(print(env.feature("k")->type.get()), "g#0->general");
    EXPECT_EQ(print(env.feature("v")->type.get()), "basic integer");
}

// Pass 1 reports an expansion whose code letters do not match the formals (the count of the
// parse); the parse itself keeps the formals beyond the letters.
TEST(parser_expansions, formals_beyond_the_code_letters_stay) {
    parse_env env;
    ASSERT_TRUE(env.parse("class HASH_TABLE [G, H, K] feature k: K end", "hash_table", "_oi_hash_table"));
    // Counts the formals as written, before any is dropped.
    EXPECT_EQ(c_formal_generic_count(), 3);
    ASSERT_EQ(env.cls.formal_generics.size(), 2u);
    // H is dropped for its letter "i", so G and K remain and K moves up from the third place to
    // index 1.
    EXPECT_EQ(print(env.feature("k")->type.get()), "k#1->general");
}

TEST(parser_expansions, names_and_source_forms) {
    // Nothing is parsed here, but the name functions need the string manager that this object
    // registers.
    parse_env env;
    // Only a complete prefix is removed, either an operator mark or code letters closed by a
    // second underscore. "_x" and "_" begin like one but do not finish it, so they come back
    // unchanged.
    struct {
        const char *name;
        const char *source;
    } cases[] = {
            {"plain", "plain"},
            {"_p-", "-"},
            {"_i+", "+"},
            {"_iand then", "and then"},
            {"_ii_sorted_table", "sorted_table"},
            {"_i_array", "array"},
            {"_x", "_x"},
            {"_", "_"},
    };
    for (auto &c : cases) EXPECT_EQ(c_source_name(c.name), c.source) << c.name;
    EXPECT_TRUE(nm_is_infix_name(nm_feature_id("_i+")));
    EXPECT_TRUE(nm_is_prefix_name(nm_feature_id("_pnot")));
    EXPECT_FALSE(nm_is_prefix_name(nm_feature_id("plain")));
    // The class codes a fresh manager gives first.
    EXPECT_EQ(nm_class_id("integer"), 1);
    // Numbering starts at 1, so 9 means that eight class names took codes before this one. A
    // change in the order of those requests would shift the number.
    EXPECT_EQ(nm_class_id("_r_array"), 9);
}

TEST(parser_records, make_not_negates) {
    parse_env env;
    s_d_expr d;
    auto e = std::make_shared<s_i_expr>();
    d.make_not(e);
    // The expected text is built from the operand's own printed form, so it does not matter what a
    // default identifier prints as.
    EXPECT_EQ(print(&d), "(" + print(e.get()) + "._pnot)");
}

// Names and constants are most of a tree's nodes: each one the class writes again is the
// node made for it first, and a basic type is one node for the run. A BIT constant keeps a
// node of its own, whose type records the size a flat form resolves.
TEST(parser_records, repeated_names_and_constants_share_one_node) {
    parse_env env;
    ASSERT_TRUE(env.parse("class X feature\n"
                          " f (a: INTEGER): INTEGER is do Result := a + 2; Result := a + 2 end\n"
                          " g (b: INTEGER): INTEGER is do Result := b + 2; Result := 2 end\n"
                          " h is local x, y: BIT 3 do x := 101B; y := 101B end\n"
                          "end"));
    // The static cast relies on the text above, where every statement in f, g and h is an
    // assignment.
    auto source = [&](const char *routine, size_t i) {
        return static_cast<s_assign &>(*env.routine(routine)->body->statements[i]).source;
    };
    // Use this only where the source is a sum; the second statement of g and both in h assign a
    // bare constant.
    auto sum = [&](const char *routine, size_t i) { return std::static_pointer_cast<s_d_expr>(source(routine, i)); };
    // Comparing shared pointers compares addresses, so equality here means the same node, not
    // merely equal content.
    EXPECT_EQ(sum("f", 0)->entity_part, sum("f", 1)->entity_part);                 // a
    EXPECT_EQ(sum("f", 0)->actual_args[0], sum("g", 0)->actual_args[0]);           // 2
    EXPECT_EQ(sum("g", 0)->actual_args[0], source("g", 1));
    EXPECT_NE(sum("f", 0)->entity_part, sum("g", 0)->entity_part);                 // a, b
    // Calls are not shared: both statements read a + 2, yet each has a node of its own around the
    // shared parts.
    EXPECT_NE(sum("f", 0), sum("f", 1));
    EXPECT_EQ(env.routine("f")->type, env.routine("g")->formal_args[0]->type);     // INTEGER
    // The constant 2 points to the same INTEGER node as the declared result type of f.
    EXPECT_EQ(std::static_pointer_cast<s_c_expr>(source("g", 1))->type, env.routine("f")->type);
    EXPECT_NE(source("h", 0), source("h", 1));
}

}  // namespace

// {====== The shared error handler ======}

#include "globals.h"
#include "messages.h"
#include "ulc_exception.h"

TEST(parser_reports, go_through_the_shared_error_handler) {
    parse_env env;
    globals::messages().make();
    err_hdl handler;
    // Must follow the construction of env, which registers its own handler; this call puts the
    // shared one in its place.
    c_set_err_hdl(handler);
    // Capture has to begin before the parse, because the handler writes its report while the parse
    // is failing.
    testing::internal::CaptureStderr();
    bool raised = false;
    try {
        s_class cls;
        c_parse_class(nm_class_id("x"), cls, "class X feature\n f is do\n a := end end", nm_class_id("x"),
                      "make");
    } catch (const ulc_exception &e) {
        raised = true;
        EXPECT_EQ(e.code(), 1);
    }
    std::string err = testing::internal::GetCapturedStderr();
    handler.close();
    EXPECT_TRUE(raised);
    // The faulty assignment "a := end" stands on the third line of the text.
    EXPECT_NE(err.find("Error in line 3"), std::string::npos) << err;
    EXPECT_NE(err.find("You cannot use \"end\" in an expression"), std::string::npos) << err;
    EXPECT_NE(err.find("Last symbol : \"end\""), std::string::npos) << err;
}

// Each bound leaves a wide margin to the sanitized build's stack in every pass; a text beyond it
// gets the limit's report.
TEST(parser_limits, deep_nesting_is_reported_as_a_limit_not_a_crash) {
    // The parentheses are never closed, but the nesting limit is reached long before that could be
    // noticed.
    std::string parens(100000, '(');
    EXPECT_EQ(expr(parens + "a"), "error 408");
    // Parentheses leave no node, so 990 pairs within the limit print as the bare name.
    EXPECT_EQ(expr(std::string(990, '(') + "a" + std::string(990, ')')), "a");
    std::string ifs;
    for (int i = 0; i < 20000; i++) ifs += "if a then ";
    int message = 0;
    body("f is do " + ifs + " end", &message);
    // Instructions, expressions and types each have a limit message of their own: 407 here, 408
    // above and 409 below.
    EXPECT_EQ(message, 407);
    parse_env env;
    std::string types = "class X feature a: ";
    for (int i = 0; i < 20000; i++) types += "LIST [";
    EXPECT_FALSE(env.parse(types));
    EXPECT_EQ(env.error()->k1, 409);
}

// A chain of operators or calls nests each in the next: the depth, not the parser's recursion,
// is what the later passes walk.
TEST(parser_limits, calls_and_operators_nest_up_to_a_bound) {
    // A sum of n terms has n - 1 operators, and its tree is that many calls deep.
    auto sum = [](int terms) {
        std::string s = "a";
        for (int i = 1; i < terms; i++) s += " + a";
        return s;
    };
    EXPECT_EQ(expr(sum(4000)).find("error"), std::string::npos);
    // 4000 terms make 3999 nested calls and pass; one more term makes 4000 and is refused.
    EXPECT_EQ(expr(sum(4001)), "error 410");
    EXPECT_EQ(expr(sum(40000)), "error 410");
    std::string calls = "a";
    for (int i = 0; i < 4000; i++) calls += ".b";
    // Dotted calls count like operators: 4000 times ".b" reaches the same depth.
    EXPECT_EQ(expr(calls), "error 410");
    EXPECT_EQ(expr("f (" + sum(3999) + ")").find("error"), std::string::npos);
    // The surrounding call adds one level to its argument. 3999 terms give 3998 + 1 = 3999 and
    // pass, while 4000 terms give 3999 + 1 = 4000 and fail.
    EXPECT_EQ(expr("f (" + sum(4000) + ")"), "error 410");
}

TEST(parser_limits, long_elseif_chains_parse_up_to_a_bound) {
    // The first "if" and 3999 elseif parts make 4000 branches, the longest chain accepted.
    std::string chain = "f is do if a then b";
    for (int i = 1; i < 4000; i++) chain += " elseif a then b";
    {
        // Lives only in this block, because s points into its tree and body() below registers an
        // environment of its own.
        parse_env env;
        ASSERT_TRUE(env.parse("class X feature\n" + chain + " else c end end\nend"));
        const s_stmnt *s = env.routine("f")->body->statements[0].get();
        int depth = 1;
        while (auto c = dynamic_cast<const s_cond *>(s)) {
            // An elseif must be the sole statement of the else part that holds it; the check also
            // guards the index below.
            ASSERT_EQ(c->else_part->statements.size(), 1u);
            s = c->else_part->statements[0].get();
            // Adds 1 only if the statement just reached is another condition. The last step
            // reaches the final else's call c and adds nothing, so the count started at 1 ends at
            // 4000.
            depth += dynamic_cast<const s_cond *>(s) != nullptr;
        }
        EXPECT_EQ(depth, 4000);
        EXPECT_EQ(print(s), "c");
    }
    int message = 0;
    // One branch more, 4001 in all, crosses the bound.
    body(chain + " elseif a then b end end", &message);
    EXPECT_EQ(message, 217);
}

TEST(parser_classes, formal_names_get_no_class_code) {
    parse_env env;
    // Makes STRUCT an existing class, which is what separates the two formal names tried below.
    env.universe.classes.insert("struct");
    ASSERT_TRUE(env.parse("class LIST [ELEMENT_TYPE] end", "list"));
    // Looks in the map directly, because asking nm_class_id for the code would create the very
    // entry that must be absent.
    EXPECT_EQ(env.names.classes.count("element_type"), 0u);
    EXPECT_FALSE(env.parse("class LIST [STRUCT] end", "list"));
    // A formal may not bear the name of a class the universe knows. The first parse gave no error,
    // so this one comes from the second.
    EXPECT_EQ(env.error()->k1, 160);
}
