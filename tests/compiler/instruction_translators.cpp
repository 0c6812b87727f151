// The instruction and assertion translators over parsed class texts: the node each
// instruction becomes, the rewrites of conditionals, loops and assignments, inspect tables,
// the validity reports of every kind, and the recovery that skips only the bad instruction.
#include <array>

#include "cg_alist.h"
#include "translator_fixture.h"

namespace {

// Each test wraps locals and instructions in a small class text, has body() translate it, and
// compares two results: the printed C and the reports, each a rule code with a line or a line
// alone. The suite first defines the classes that the texts use. statements() trims the printed
// code so that expected texts hold bare statements. Translation works on global state
// (environment, symbol table, inspect tables), so some tests also check what one instruction
// leaves there for the next.
class instruction_translators : public translator_test {
protected:
    // GoogleTest calls this again for each repetition of the suite in one process; the static flag
    // then skips the definitions, so no class is defined twice. The base set-up stands before the
    // flag and is repeated.
    static void SetUpTestSuite() {
        translator_test::SetUpTestSuite();
        static bool defined = false;
        if (defined) return;
        defined = true;
        define("shape", R"(deferred class SHAPE feature
            area: INTEGER is deferred end
            end)");
        // The text has no inherit clause; the list after it names shape, and a CIRCLE is created
        // in a SHAPE entity below without a report. The creation clause makes a plain !!x invalid
        // (VGCC-4), while PLAIN, which has none, allows it. grow is a procedure but no creator
        // (VGCC-6).
        define("circle", R"(class CIRCLE creation make feature
            radius: INTEGER
            make (r: INTEGER) is do end
            grow is do end
            end)",
               {"shape"});
        define("plain", R"(class PLAIN feature
            size: INTEGER
            end)");
    }

    // The printed statements without line marks and without the indentation of the body.
    static std::string statements(const translation &t) {
        // A last line without a newline still ends the loop: find gives npos, the size is taken
        // instead, and start becomes size + 1.
        std::string out;
        size_t start = 0;
        while (start < t.code.size()) {
            size_t end = std::min(t.code.find('\n', start), t.code.size());
            std::string line = t.code.substr(start, end - start);
            start = end + 1;
            if (line.find("ESLINE(") != std::string::npos) continue;
            // Drops at most three leading blanks, so a line indented by six keeps three and
            // nesting stays visible. For an empty line find_first_not_of gives npos, and the
            // line's size limits the cut to 0.
            out += line.substr(std::min<size_t>(3, std::min(line.size(), line.find_first_not_of(' ')))) +
                    "\n";
        }
        return out;
    }
};

// Rewrites depend on the side the target stands on: 1 + x becomes += but 1 - x stays a full
// assignment. An empty then part negates the condition, and until i > n becomes while i <= n. In
// an inspect, result 0 selects the else part, or raises INVALID_INSPECT_VALUE when there is none;
// a when part with two choices is printed once for each.
TEST_F(instruction_translators, each_instruction_becomes_its_node) {
    struct {
        // The numbers after VE rise by one with each case: 68714529 in the ninth, 68714531 in the
        // eleventh, 68714537 in the seventeenth. A case inserted in the middle therefore changes
        // the expected text of later cases that name n.
        const char *locals, *instructions, *code;
    } cases[] = {
            {"x, y: INTEGER", "x := x + 1", "_i0 += ((INTEGER) 1);\n"},
            {"x, y: INTEGER", "x := 1 + x", "_i0 += ((INTEGER) 1);\n"},
            {"x, y: INTEGER", "x := x - 1", "_i0 -= ((INTEGER) 1);\n"},
            {"x, y: INTEGER", "x := 1 - x", "_i0 = ((INTEGER) 1) - _i0;\n"},
            {"x, y: INTEGER", "x := x * y", "_i0 *= _i1;\n"},
            {"x, y: INTEGER", "x := y * x", "_i0 *= _i1;\n"},
            {"x, y: INTEGER", "x := y // x", "_i0 = RT_quotient (_i1, _i0);\n"},
            {"b, c: BOOLEAN", "b := b and c", "_b0 &= _b1;\n"},
            {"b: BOOLEAN", "if b then else n := 1 end",
             "if (!_b0)\n{\n   *VE68714529(_a0) = ((INTEGER) 1);\n}\n"},
            {"b: BOOLEAN", "if b then else end", "if (!_b0)\n{\n}\n"},
            {"b: BOOLEAN", "if b then n := 1 elseif not b then n := 2 else n := 3 end",
             "if (_b0)\n{\n   *VE68714531(_a0) = ((INTEGER) 1);\n}\nelse\n{\n   if (!_b0)\n   {\n      "
             "*VE68714531(_a0) = ((INTEGER) 2);\n   }\n   else\n   {\n      *VE68714531(_a0) = ((INTEGER) "
             "3);\n   }\n}\n"},
            {"i: INTEGER", "from i := 1 until i > n loop i := i + 1 end",
             "_i0 = ((INTEGER) 1);\nwhile (_i0 <= (*VE68714532(_a0)))\n{\n   _i0 += ((INTEGER) 1);\n}\n"},
            {"i: INTEGER", "from i := 1 until false loop i := i + 1 end",
             "_i0 = ((INTEGER) 1);\nwhile (true)\n{\n   _i0 += ((INTEGER) 1);\n}\n"},
            {"i: INTEGER", "from i := 1 invariant i >= 1 variant n - i until i > n loop i := i + 1 end",
             "{\n   INTEGER _var0, _var1;\n\n   _i0 = ((INTEGER) 1);\n   if (EFlinv)\n   {\n      if (_i0 < "
             "((INTEGER) 1))\n      {\n         RTC4_raise ((CHARACTER *) \"\\?\\?\\?\", (CHARACTER *) \"Nr. "
             "1\", LOOP_INVARIANT, _a0);\n      }\n   }\n   if (EFlvar && ((_var0 = (*VE68714534(_a0)) - "
             "_i0) < 0))\n      RTC4_raise ((CHARACTER *) \"\\?\\?\\?\", (CHARACTER *) \"Nr. 2\", "
             "LOOP_VARIANT, _a0);\n\n   while (_i0 <= (*VE68714534(_a0)))\n   {\n      _i0 += ((INTEGER) "
             "1);\n   if (EFlinv)\n   {\n      if (_i0 < ((INTEGER) 1))\n      {\n         RTC4_raise "
             "((CHARACTER *) \"\\?\\?\\?\", (CHARACTER *) \"Nr. 1\", LOOP_INVARIANT, _a0);\n      }\n   }\n  "
             "    if (EFlvar && (((_var1 = (*VE68714534(_a0)) - _i0) >= _var0) || (_var1 < 0)))\n         "
             "RTC4_raise ((CHARACTER *) \"\\?\\?\\?\", (CHARACTER *) \"Nr. 2\", LOOP_VARIANT, _a0);\n\n      "
             "_var0 = _var1;\n   }\n}\n"},
            {"i: INTEGER", "inspect i when 1, 3 then n := 1 when 5..7 then else n := 0 end",
             "switch ((int) RTC11_inspect (TAB0, (INTEGER) 3,(INTEGER) (_i0)))\n{\n   case    0 :\n          "
             "  *VE68714535(_a0) = ((INTEGER) 0);\n            break;\n   case    1 :\n            "
             "*VE68714535(_a0) = ((INTEGER) 1);\n            break;\n   case    2 :\n            "
             "*VE68714535(_a0) = ((INTEGER) 1);\n            break;\n   case    3 :\n            "
             "break;\n}\n"},
            {"i: INTEGER", "inspect i when 1 then end",
             "switch ((int) RTC11_inspect (TAB0, (INTEGER) 1,(INTEGER) (_i0)))\n{\n   case    0 :\n          "
             "  RTC4_raise ((CHARACTER *) \"\\?\\?\\?\", (CHARACTER *) \"\", INVALID_INSPECT_VALUE, _a0);\n  "
             "          break;\n   case    1 :\n            break;\n}\n"},
            {"c: CHARACTER", "inspect c when 'a'..'z' then n := 1 else end",
             "switch ((int) RTC11_inspect (TAB0, (INTEGER) 1,(INTEGER) (_c0)))\n{\n   case    0 :\n          "
             "  break;\n   case    1 :\n            *VE68714537(_a0) = ((INTEGER) 1);\n            "
             "break;\n}\n"},
            {"a: ANY; s: STRING", "s ?= a", "_o [0] = RTC11_reverse_assign (&ECD_string, ((_o [1])));\n"},
            {"x: CIRCLE", "!!x.make (3)",
             "_o [0] = RTMM_create (&ECD_circle);\nRDIC;\nE68673555 (&_mf, _o [0], ((INTEGER) 3));\n"},
            {"x: PLAIN", "!!x", "_o [0] = RTMM_create (&ECD_plain);\n"},
            {"x: SHAPE", "!CIRCLE!x.make (3)",
             "_o [0] = RTMM_create (&ECD_circle);\nRDIC;\nE68673555 (&_mf, _o [0], ((INTEGER) 3));\n"},
            {"x: CIRCLE", "check x /= Void; tag_alone: end",
             "if (EFchk)\n{\n   if (_o [0] == (VOIDREF))\n   {\n      RTC4_raise ((CHARACTER *) "
             "\"\\?\\?\\?\", (CHARACTER *) \"Nr. 1\", CHECK_INSTRUCTION, _a0);\n   }\n}\n"},
            {"x: CIRCLE", "check tag_alone: end", ""},
            {"x: CIRCLE", "debug (\"trace\") x.grow end",
             "if (EFdb || (EFDB_8439))\n{\n   E68698131 (&_mf, _o [0]);\n}\n"},
            // A division that may wrap stays an assignment of the helper's call.
            {"x, y: INTEGER", "x := x // y", "_i0 = RT_quotient (_i0, _i1);\n"},
            {"x, y: INTEGER", "x := x \\\\ 7", "_i0 %= ((INTEGER) 7);\n"},
    };
    for (const auto &c : cases) {
        // Slots of locals go by use, not by declaration: in s ?= a, s gets _o [0] though a is
        // declared first.
        translation t = body(c.locals, c.instructions);
        EXPECT_EQ(statements(t), c.code) << c.instructions;
        EXPECT_TRUE(t.reports.empty()) << c.instructions << " " << (t.reports.empty() ? "" : t.reports[0]);
    }
}

TEST_F(instruction_translators, validity_rules_of_instructions) {
    struct {
        const char *locals, *instructions, *report;
    } cases[] = {
            {"x: CIRCLE", "x.radius", "7"},  // a value ignored
            {"i: INTEGER", "if i then n := 1 end", "7"},
            {"i: INTEGER", "if i then end", "VUEX 7"},  // no prefix "not" in INTEGER
            {"i: INTEGER", "from until i loop end", "VUEX 7"},
            {"i: INTEGER", "from variant true until false loop end", "7"},
            {"r: REAL", "inspect r when 1 then end", "VOMB-1 7"},
            {"i: INTEGER", "inspect i when 'a' then end", "VOMB-2 7"},
            {"i, j: INTEGER", "inspect i when j then end", "VOMB-2 7"},
            {"i: INTEGER", "inspect i when 1..5 then when 3 then end", "VOMB 7"},
            {"i: INTEGER", "inspect i when 1, 1 then end", "VOMB 7"},
            {"i: INTEGER", "p := 1", "VJRV/VJAR 7"},
            {"x: CIRCLE", "i := x.grow", "7"},
            {"x: CIRCLE", "x := x.grow", "7"},
            {"x: CIRCLE; s: STRING", "x := s", "VJAR/VJRV 7"},
            {"i: INTEGER; a: ANY", "i ?= a", "VJRV 7"},
            {"x: SHAPE", "!!x", "VGCC-2 7"},
            {"x: CIRCLE", "!!x", "VGCC-4 7"},
            {"x: CIRCLE", "!!x.grow", "VGCC-6 7"},
            {"x: PLAIN", "!!x.size", "VGCC-6 7"},
            {"x: CIRCLE", "!PLAIN!x", "VGCC-3 7"},
            {"x: CIRCLE", "!!x.make (\"a\")", "VUAR-2 7"},
            {"b: BOOLEAN", "check b.radius end", "VUEX 7"},
            {"i: INTEGER", "check i end", "VUEX 7"},
            {"b: BOOLEAN", "check b = 1 end", "VWEQ 7"},
    };
    for (const auto &c : cases) {
        translation t = body(c.locals, c.instructions);
        EXPECT_EQ(t.reports, std::vector<std::string>{c.report}) << c.instructions;
    }
}

// The smallest instruction that fails is the one skipped. A bad condition drops its whole if, with
// the i := 3 inside, but a bad assignment in a loop body drops only itself and the loop is kept.
TEST_F(instruction_translators, a_bad_instruction_is_left_out_and_the_next_ones_translated) {
    translation t = body("i: INTEGER; x: CIRCLE", R"(i := 1
        i := x
        i := 2
        if i then i := 3 end
        from until false loop
            i := missing
            i := 4
        end
        i := 5)");
    EXPECT_EQ(t.reports, (std::vector<std::string>{"VJAR/VJRV 8", "10", "VUEX 12"}));
    EXPECT_EQ(statements(t),
              "_i0 = ((INTEGER) 1);\n_i0 = ((INTEGER) 2);\nwhile (true)\n{\n"
              "   _i0 = ((INTEGER) 4);\n}\n_i0 = ((INTEGER) 5);\n");
}

// Instructions translated before a check set their own lines: a report on an inspect's choices
// or a loop's condition still names the line where the inspect or the loop begins.
TEST_F(instruction_translators, a_report_after_nested_instructions_names_the_outer_line) {
    struct {
        const char *instructions, *report;
    } cases[] = {
            {"inspect i\nwhen 1..5 then\ni := 1\nwhen 3 then\ni := 2\nend", "VOMB 8"},
            {"inspect i\nwhen 1 then\ni := 1\ni := 2\nwhen 'a' then\nend", "VOMB-2 8"},
            {"from i := 1\ni := 2\nuntil i loop end", "VUEX 8"},
    };
    for (const auto &c : cases) {
        translation t = body("i: INTEGER", std::string("i := 0\n") + c.instructions);
        EXPECT_EQ(t.reports, std::vector<std::string>{c.report}) << c.instructions;
    }
}

// A creation call that fails in its arguments leaves the symbol table set for creation;
// the next instruction must not be checked as one.
TEST_F(instruction_translators, the_state_a_failed_instruction_leaves_is_restored) {
    translation t = body("x: CIRCLE; s: STRING; i: INTEGER", R"(!!x.make (missing)
        i := s.count)");
    EXPECT_EQ(t.reports, std::vector<std::string>{"VUEX 7"});
    // s gets _o [0] although x is declared first, so the dropped creation used up no slot.
    EXPECT_EQ(statements(t), "_i0 = *VE" + seed("string", "count") + "(_o [0]);\n");
}

// Every kind of bad instruction, each followed by a good one, repeated in ten nested "if"
// parts: every report comes, in order, and every good instruction is translated.
TEST_F(instruction_translators, ten_nested_bad_bodies_give_every_report_and_no_crash) {
    struct {
        const char *instruction, *code;
    } bad[] = {
            {"x.radius", ""},  // a value ignored
            {"if i then n := 1 end", ""},
            {"i := missing", "VUEX"},
            {"x.make", "VUAR-1"},
            {"x.grow (1)", "VUAR-1"},
            {"x.make (s)", "VUAR-2"},
            {"from variant true until false loop end", ""},
            {"from until i loop end", "VUEX"},
            {"check b = 1 end", "VWEQ"},
            {"check i end", "VUEX"},
            {"inspect r when 1 then end", "VOMB-1"},
            {"inspect i when 'a' then end", "VOMB-2"},
            {"inspect i when 1..5 then when 3 then end", "VOMB"},
            {"p := 1", "VJRV/VJAR"},
            {"i := x.grow", ""},
            {"x := s", "VJAR/VJRV"},
            {"i ?= a", "VJRV"},
            {"!!sh", "VGCC-2"},
            {"!PLAIN!x", "VGCC-3"},
            {"!!x", "VGCC-4"},
            {"!!x.grow", "VGCC-6"},
    };
    std::string instructions, end;
    std::vector<std::string> expected;
    // Each of the ten levels adds all 21 pairs before the next if opens, so 210 reports are
    // expected in source order, an outer level's before those of the level inside it.
    for (int depth = 0; depth < 10; depth++) {
        instructions += "if b then\n";
        for (const auto &c : bad) {
            // No bad instruction assigns 1 to i, so each such assignment counted below stems from
            // one of these good lines.
            instructions += std::string(c.instruction) + "\ni := 1\n";
            expected.push_back(c.code);
        }
        end += " end";
    }
    translation t = body("b: BOOLEAN; i: INTEGER; r: REAL; a: ANY; s: STRING; x: CIRCLE; sh: SHAPE",
                         instructions + end);
    std::vector<std::string> codes;
    for (const std::string &report : t.reports) {
        size_t space = report.find(' ');
        // Keeps the rule code and drops the line: "VUEX 9" gives VUEX, and "8", which has no
        // space, gives an empty text.
        codes.push_back(space == std::string::npos ? "" : report.substr(0, space));
    }
    EXPECT_EQ(codes, expected);
    std::string good = statements(t);
    size_t count = 0;
    for (size_t at = good.find("_i0 = ((INTEGER) 1);"); at != std::string::npos;
         at = good.find("_i0 = ((INTEGER) 1);", at + 1))
        count++;
    // expected has one entry for each bad instruction, and each of those is paired with one good
    // one, so its size is also the number of good statements.
    EXPECT_EQ(count, expected.size());
}

TEST_F(instruction_translators, optimised_code_has_no_debug_or_check_and_applies_no_rule_in_them) {
    // Other tests here show i := missing and check i end giving VUEX; with this setting both are
    // dropped without a report, and only the last assignment is printed.
    globals::env().optimize = true;
    translation t = body("i: INTEGER", "debug i := missing end; check i end; i := 1");
    EXPECT_TRUE(t.reports.empty());
    EXPECT_EQ(statements(t), "_i0 = ((INTEGER) 1);\n");
}

// Rows are numbered by choice, not by when part: 1, 3 and 5..7 give codes 1, 2 and 3 although the
// first two share a body. The code is the case label in the printed switch, and 0 is left for the
// else part.
TEST_F(instruction_translators, inspect_tables_hold_one_row_per_choice) {
    translation t = body("i: INTEGER; c: CHARACTER", R"(inspect i when 1, 3 then n := 1 when 5..7 then end
        inspect c when 'a'..'z' then end)");
    EXPECT_TRUE(t.reports.empty());
    const std::vector<i_table> &tables = globals::i_class().tables;
    ASSERT_EQ(tables.size(), 2u);
    auto rows = [](const i_table &table) {
        std::vector<std::array<int32_t, 3>> r;
        for (const auto &e : table.entries) r.push_back({e.lower, e.upper, e.codenr});
        return r;
    };
    EXPECT_EQ(rows(tables[0]), (std::vector<std::array<int32_t, 3>>{{1, 1, 1}, {3, 3, 2}, {5, 7, 3}}));
    EXPECT_EQ(rows(tables[1]), (std::vector<std::array<int32_t, 3>>{{'a', 'z', 1}}));
    // Ranges that only touch are valid: 1..2 and 3..4 share no value.
    EXPECT_TRUE(body("i: INTEGER", "inspect i when 1..2 then when 3..4 then end").reports.empty());
}

// Anchored locals resolve to their anchor's type; one that names nothing, or whose type is
// expanded (a basic type included), is reported before the body is translated.
TEST_F(instruction_translators, anchored_locals_take_the_type_of_their_anchor) {
    std::string c = "client" + std::to_string(++count);
    define(c, "class " + c + R"( feature
        size: INTEGER
        where: CIRCLE
        spot: expanded PLAIN
        p (a: STRING) is local s: like a; x: like where; me: like Current
            do s := a; x := where; me := Current end
        q is local i: like nothing do end
        r is local e: like spot do end
        t is local i: like size do end
        end)");
    translation t = translate(c, "p");
    EXPECT_TRUE(t.reports.empty());
    EXPECT_EQ(statements(t), "_o [0] = _a1;\n_o [1] = *VE" + seed(c, "where") + "(_a0);\n_o [2] = _a0;\n");
    EXPECT_EQ(translate(c, "q").reports, std::vector<std::string>{"VTAT-1 7"});
    EXPECT_EQ(translate(c, "r").reports, std::vector<std::string>{"VTAT-1 8"});
    EXPECT_EQ(translate(c, "t").reports, std::vector<std::string>{"VTAT-1 9"});
}

TEST_F(instruction_translators, assertion_lists_test_each_clause_and_drop_tags_alone) {
    // The result is not used; the call makes a class and routine current, in which n is looked up
    // when the clauses are translated directly.
    body("i: INTEGER", "i := 1");
    // Builds a clause by hand; a null expression stands for a tag alone. The line number 3 comes
    // back in the report at the end of the test.
    auto clause = [](const char *tag, ref<s_expr> e) {
        auto l = std::make_shared<s_label>();
        l->label = name(tag);
        l->expression = std::move(e);
        l->line_number = 3;
        return l;
    };
    auto n = std::make_shared<s_i_expr>();
    n->identifier = name("n");
    // Builds n > 0 as a feature call: n is the target, _i> the name of the infix feature and 0 its
    // argument.
    auto positive = std::make_shared<s_d_expr>();
    positive->entity_part = n;
    positive->feature_part = name("_i>");
    auto zero = std::make_shared<s_c_expr>();
    zero->value = name("0");
    zero->type = make_type<s_s_type>(cls("integer"));
    positive->actual_args = {zero};
    std::vector<ref<i_assert>> clauses =
            globals::cg_alist().translate({clause("tag", nullptr), clause("positive", positive)});
    ASSERT_EQ(clauses.size(), 1u);
    EXPECT_EQ(clauses[0]->label, name("positive"));
    EXPECT_TRUE(globals::cg_alist().translate({clause("tag", nullptr)}).empty());
    // Outside an instruction a report is not caught: it ends pass 3.
    ::testing::internal::CaptureStderr();
    // n is an INTEGER, so as a clause it breaks VUEX. Capturing starts before the call because the
    // report is read back from stderr.
    EXPECT_THROW(globals::cg_alist().translate({clause("bad", n)}), ulc_exception);
    EXPECT_EQ(reports(::testing::internal::GetCapturedStderr()), std::vector<std::string>{"VUEX 3"});
}

}  // namespace
