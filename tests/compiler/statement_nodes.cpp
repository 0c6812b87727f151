// Statements print whole lines at their indentation, with line marks, the
// debug and check code that optimisation leaves out, inspect tables and retries.
#include <gtest/gtest.h>

#include "i_assert.h"
#include "i_assign.h"
#include "i_bin_op.h"
#include "i_dsvar.h"
#include "i_check.h"
#include "i_class.h"
#include "i_clist.h"
#include "i_cond.h"
#include "i_const.h"
#include "i_create.h"
#include "i_dcall.h"
#include "i_dsvar.h"
#include "i_debug.h"
#include "i_estmnt.h"
#include "inl_mgr.h"
#include "i_loop.h"
#include "i_multi.h"
#include "i_null.h"
#include "i_retry.h"
#include "node_fixture.h"

namespace {

// Helpers for small statement trees. A place number selects the C variable an entity prints as:
// integer place 1 gives _i0 and 17 gives _i1, while object places 5, 21 and 37 give _o [0], _o [1]
// and _o [2]. A step of 16 thus moves to the next variable of the same kind.
class statement_nodes : public node_test {
protected:
    static ref<i_code> assign(const char *target, int32_t t_place, const char *source, int32_t s_place) {
        return std::make_shared<i_assign>(entity(target, integer(), t_place),
                                          entity(source, integer(), s_place), false, false);
    }
    static ref<i_clist> compound(std::initializer_list<std::pair<ref<i_code>, int32_t>> statements) {
        auto c = std::make_shared<i_clist>();
        for (const auto &[s, line] : statements) c->add_statement(s, line);
        return c;
    }
    // Prints as _i0 < _i1, the text the expected strings below look for.
    static ref<i_code> condition() {
        return std::make_shared<i_bin_op>(globals::c_lt_code(), entity("a", integer(), 1),
                                          entity("b", integer(), 17), boolean(), 11);
    }
};

TEST_F(statement_nodes, compounds_mark_source_lines_unless_optimising) {
    auto body = compound({{assign("a", 1, "b", 17), 12}, {assign("b", 17, "a", 1), 0}});
    EXPECT_EQ(text_of([&] { body->print(4); }), "    ESLINE(12);\n    _i0 = _i1;\n    _i1 = _i0;\n");
    EXPECT_EQ(text_of([&] { body->print(4); }, [](printer &p) { p.set_is_external(true); }),
              "    _i0 = _i1;\n    _i1 = _i0;\n");
    EXPECT_EQ(text_of([&] { body->print(4); }, [](printer &p) { p.set_is_basic_class(true); }),
              "    _i0 = _i1;\n    _i1 = _i0;\n");
    // Cleared so that the missing marks in the next check are not owed to the basic class flag.
    globals::printer().set_is_basic_class(false);
    globals::env().optimize = true;
    EXPECT_EQ(text_of([&] { body->print(4); }), "    _i0 = _i1;\n    _i1 = _i0;\n");
}

// The two flags of i_assign choose the run-time call: the third argument gives
// RTC11_reverse_assign, the fourth RTC11_assign. With both false a plain C assignment is printed.
TEST_F(statement_nodes, assignment_attempts_and_run_time_copies) {
    int32_t c = cls("thing");
    auto target = std::make_shared<i_dvar>(c, name("t"), i_type(c), 5);
    auto source = std::make_shared<i_dvar>(c, name("s"), i_type(c), 21);
    EXPECT_EQ(text_of([&] { i_assign(target, source, true, false).print(4); }),
              "    _o [0] = RTC11_reverse_assign (&ECD_thing, ((_o [1])));\n");
    // An expanded target names the descriptor EECD_thing instead of ECD_thing.
    auto expanded = std::make_shared<i_dvar>(c, name("e"), i_type(c, true), 5);
    EXPECT_EQ(text_of([&] { i_assign(expanded, source, false, true).print(0); }),
              "_o [0] = RTC11_assign (&EECD_thing, ((_o [1])));\n");
    // An integer source is no object, so RTC6_create wraps _i0 before it reaches the reverse
    // assignment.
    auto boxed = std::make_shared<i_dvar>(globals::integer_class_code(), name("n"), integer(), 1);
    EXPECT_EQ(text_of([&] { i_assign(target, boxed, true, false).print(0); }),
              "_o [0] = RTC11_reverse_assign (&ECD_thing, (RTC6_create(_i0)));\n");
}

TEST_F(statement_nodes, creation_by_the_type_of_the_target) {
    int32_t c = cls("thing"), make = name("make");
    // Emptied first, so that the entry counted below must come from constructing the i_create
    // node; it is there before anything is printed.
    globals::i_class().classdescs.clear();
    auto target = std::make_shared<i_dvar>(c, name("t"), i_type(c), 5);
    auto call = std::make_shared<i_dcall>(c, make, std::vector<ref<i_code>>{target}, i_type());
    i_create reference(target, c, call);
    EXPECT_EQ(globals::i_class().classdescs.count(c), 1u);
    std::string create = "    _o [0] = RTMM_create (&ECD_thing);\n";
    std::string call_line = "    E" + seed(c, make) + " (&_mf, _o [0]);\n";
    // The object is created first, then RDIC is printed, then the creation routine is called on
    // the new object. Optimising drops RDIC and keeps the order of the other two.
    EXPECT_EQ(text_of([&] { reference.print(4); }), create + "    RDIC;\n" + call_line);
    globals::env().optimize = true;
    EXPECT_EQ(text_of([&] { reference.print(4); }), create + call_line);
    // The remaining cases are meant to be printed without optimisation, so the switch is turned
    // back.
    globals::env().optimize = false;

    auto n = entity("n", integer(), 1);
    // A basic target is set to its zero value, and the creation call handed in is not printed at
    // all.
    EXPECT_EQ(text_of([&] { i_create(n, globals::integer_class_code(), call).print(4); }),
              "    _i0 = (INTEGER) 0;\n");
    EXPECT_EQ(text_of([&] {
                  i_create(entity("c", character(), 2), globals::character_class_code(), nullptr).print(0);
              }),
              "_c0 = (CHARACTER) '\\0';\n");
    // For an expanded target nothing is allocated: the text calls through the f13 entry of the
    // descriptor of the object already in _o [1].
    auto expanded = std::make_shared<i_dvar>(c, name("e"), i_type(c, true), 21);
    EXPECT_EQ(text_of([&] { i_create(expanded, c, nullptr).print(8); }),
              "    (*(ECDP(_o [1])->f13))(_o [1]);\n");
    // A bit target is likewise reset in place by RTC3_reset, without RTMM_create.
    auto bits = std::make_shared<i_dvar>(globals::bit_n_class_code(), name("b"),
                                         i_type(8 * 8192 + globals::bit_n_class_code()), 37);
    EXPECT_EQ(text_of([&] { i_create(bits, globals::bit_n_class_code(), nullptr).print(8); }),
              "    RTC3_reset (_o [2]);\n");
}

// A retry prints as a jump to the label start. The printer records whether one was met outside a
// conditional, which depends on a nesting count that i_cond raises while printing its branches and
// must bring back to 0.
TEST_F(statement_nodes, conditionals_and_retries) {
    auto retry = std::make_shared<i_retry>();
    i_cond cond(condition(), compound({{retry, 0}}), compound({{assign("a", 1, "b", 17), 0}}));
    std::string text = text_of([&] { cond.print(4); });
    EXPECT_EQ(text,
              "    if (_i0 < _i1)\n    {\n       goto start;\n    }\n    else\n    {\n       _i0 = _i1;\n    "
              "}\n");
    // This has to be asked before the bare retry below is printed, since that one sets the flag.
    EXPECT_FALSE(globals::printer().has_uncond_retry());
    EXPECT_EQ(globals::printer().inside_conditional(), 0);
    text_of([&] { retry->print(4); });
    EXPECT_TRUE(globals::printer().has_uncond_retry());
}

// The expected text is assembled in execution order: initialisation, invariant, first variant
// value, then the loop with its body, the invariant again and the variant comparison.
TEST_F(statement_nodes, loops_with_invariant_and_variant) {
    auto variant = std::make_shared<i_assert>(entity("n", integer(), 1), name("decreasing"), 7);
    // The tag 0 means an unnamed assertion, which shows as an empty string in the raise call.
    auto inv = std::make_shared<i_assert>(condition(), 0, 6);
    auto body = compound({{assign("a", 1, "b", 17), 0}});
    auto from = compound({{assign("b", 17, "a", 1), 0}});
    i_loop loop(from, condition(), body, variant, {inv});
    int32_t c = cls("thing");
    // The routine name set here becomes the first string of the raise calls.
    auto state = [&](printer &p) {
        p.set_cname(0);
        p.set_fname(name("run"));
    };
    const std::string raise =
            "RTC4_raise ((CHARACTER *) \"run\", (CHARACTER *) \"decreasing\", LOOP_VARIANT, _a0);\n";
    const std::string inv_check =
            "if (EFlinv)\n{\n   if (_i0 < _i1)\n   {\n      RTC4_raise ((CHARACTER *) \"run\", "
            "(CHARACTER *) \"\", LOOP_INVARIANT, _a0);\n   }\n}\n";
    (void)c;
    // The loop gets a block of its own because the two variant variables need a C declaration
    // scope.
    std::string expected = "{\n"
                           "   INTEGER _var0, _var1;\n"
                           "\n"
                           "   _i1 = _i0;\n";
    // Shifts a piece of expected text to its nesting depth. Every line of s has to end in a
    // newline, because the next start is computed from the newline found.
    auto indented = [](const std::string &s, int n) {
        std::string out, pad(n, ' ');
        size_t start = 0;
        while (start < s.size()) {
            size_t end = s.find('\n', start);
            out += pad + s.substr(start, end - start + 1);
            start = end + 1;
        }
        return out;
    };
    // The invariant is tested once after the initialisation, so it is checked even if the body
    // never runs, and again at the end of each pass.
    expected += indented(inv_check, 3);
    // The first variant value is kept in _var0 and must not be negative.
    expected += "   if (EFlvar && ((_var0 = _i0) < 0))\n      " + raise + "\n";
    expected += "   while (_i0 < _i1)\n   {\n      _i0 = _i1;\n";
    expected += indented(inv_check, 3);
    // The new value must be smaller than the last and not negative. With _var0 at 5, a value of 5
    // raises and 4 passes; 4 then becomes the bound for the next pass.
    expected += "      if (EFlvar && (((_var1 = _i0) >= _var0) || (_var1 < 0)))\n         " + raise + "\n";
    expected += "      _var0 = _var1;\n   }\n}\n";
    EXPECT_EQ(text_of([&] { loop.print(0); }, state), expected);

    // Without the checks no variant variables are needed, so the enclosing block disappears too.
    globals::env().optimize = true;
    EXPECT_EQ(text_of([&] { loop.print(0); }, state), "_i1 = _i0;\nwhile (_i0 < _i1)\n{\n   _i0 = _i1;\n}\n");
}

TEST_F(statement_nodes, inspect_cases_and_their_labels) {
    auto state = [&](printer &p) { p.set_fname(name("pick")); };
    // Index 0 is the else part and stays null here; indexes 1 to 12 are the when parts. The count
    // printed for RTC11_inspect is therefore 13 - 1 = 12.
    std::vector<ref<i_code>> cases(13);
    for (int i = 1; i <= 12; i++) cases[i] = compound({{assign("a", 1, "b", 17), 0}});
    // The first argument, 2, names the table TAB2. A null else part makes case 0 raise
    // INVALID_INSPECT_VALUE, so an unmatched value does not pass silently.
    i_multi without_else(2, entity("a", integer(), 1), cases);
    std::string text = text_of([&] { without_else.print(4); }, state);
    std::string expected = "    switch ((int) RTC11_inspect (TAB2, (INTEGER) 12,(INTEGER) (_i0)))\n    {\n"
                           "       case    0 :\n"
                           "                RTC4_raise ((CHARACTER *) \"pick\", (CHARACTER *) \"\", "
                           "INVALID_INSPECT_VALUE, _a0);\n"
                           "                break;\n";
    // Labels are right-aligned in four columns, so 9 takes three blanks of padding and 10 takes
    // two.
    for (int i = 1; i <= 12; i++)
        expected += std::string("       case ") + (i < 10 ? "   " : "  ") + std::to_string(i) +
                " :\n                _i0 = _i1;\n                break;\n";
    expected += "    }\n";
    EXPECT_EQ(text, expected);

    // An i_null else part differs from a null pointer: the else was written but is empty, so case
    // 0 just breaks and raises nothing.
    i_multi empty_else(0, entity("a", integer(), 1), {std::make_shared<i_null>()});
    EXPECT_EQ(text_of([&] { empty_else.print(0); }, state),
              "switch ((int) RTC11_inspect (TAB0, (INTEGER) 0,(INTEGER) (_i0)))\n{\n   case    0 :\n"
              "            break;\n}\n");
}

TEST_F(statement_nodes, checks_and_debug_blocks_only_without_optimisation) {
    auto check = std::make_shared<i_check>();
    check->add_clause(std::make_shared<i_assert>(condition(), name("positive"), 3));
    auto state = [&](printer &p) { p.set_fname(name("run")); };
    EXPECT_EQ(text_of([&] { check->print(4); }, state),
              "    if (EFchk)\n    {\n       if (_i0 < _i1)\n       {\n"
              "          RTC4_raise ((CHARACTER *) \"run\", (CHARACTER *) \"positive\", CHECK_INSTRUCTION, "
              "_a0);\n"
              "       }\n    }\n");
    // A check without clauses prints nothing, not even the EFchk test, although optimisation is
    // off.
    EXPECT_EQ(text_of([&] { i_check().print(4); }), "");

    // The key list belongs to the class being compiled and gathers keys from its debug blocks, so
    // it is emptied before the constructor adds to it.
    globals::i_class().debug_keys.clear();
    int32_t k1 = name("trace"), k2 = name("dump");
    // The repeated k1 enters the class list once, in order of first appearance, while the printed
    // condition keeps all three keys as given.
    i_debug keyed(compound({{assign("a", 1, "b", 17), 0}}), {k1, k2, k1});
    EXPECT_EQ(globals::i_class().debug_keys, (std::vector<int32_t>{k1, k2}));
    EXPECT_EQ(text_of([&] { keyed.print(4); }),
              "    if (EFdb || (EFDB_" + std::to_string(k1) + " || EFDB_" + std::to_string(k2) + " || EFDB_" +
                      std::to_string(k1) + "))\n    {\n       _i0 = _i1;\n    }\n");
    // With no keys the general EFdb flag alone guards the block, and an empty body still gets its
    // braces.
    i_debug plain(compound({}), {});
    EXPECT_EQ(text_of([&] { plain.print(0); }), "if (EFdb)\n{\n}\n");

    // The same nodes now print nothing, so the switch is read at printing time and not when the
    // nodes are built.
    globals::env().optimize = true;
    EXPECT_EQ(text_of([&] { check->print(4); }), "");
    EXPECT_EQ(text_of([&] { keyed.print(4); }), "");
}

TEST_F(statement_nodes, calls_as_instructions_and_simple_setters) {
    int32_t c = cls("thing");
    auto call = std::make_shared<i_dcall>(c, name("run"), std::vector<ref<i_code>>{current(c)}, i_type());
    // The call node yields an expression; i_estmnt adds the indentation, the semicolon and the
    // line end.
    EXPECT_EQ(text_of([&] { i_estmnt(call).print(4); }), "    E" + seed(c, name("run")) + " (&_mf, _a0);\n");

    // Place 27 is a routine argument, printed as _a1; _a0 is the current object.
    auto argument = entity("v", integer(), 27);
    auto field = std::make_shared<i_dsvar>(current(c), c, name("count"), integer());
    auto setter = compound({{std::make_shared<i_assign>(field, argument, false, false), 0}});
    // An attribute of the current object set from an argument counts as simple. The next case
    // changes just the source, to a local variable, and no longer counts.
    EXPECT_TRUE(setter->is_a_simple_assignment());
    auto not_setter =
            compound({{std::make_shared<i_assign>(field, entity("n", integer(), 1), false, false), 0}});
    EXPECT_FALSE(not_setter->is_a_simple_assignment());
    // An empty compound also answers true, so a caller cannot conclude from true that there is an
    // assignment to look at.
    EXPECT_TRUE(compound({})->is_a_simple_assignment());
}

// In finish mode a setter also builds its inline macro: the same macro as the
// setter's parts given to the macro manager one by one.
TEST_F(statement_nodes, a_setter_builds_its_inline_macro_in_finish_mode) {
    // The seed packs the routine name above the class code, in steps of 8192.
    int32_t c = cls("thing"), seed_code = c + 8192 * name("set_count");
    auto field = std::make_shared<i_dsvar>(current(c), c, name("count"), integer());
    i_assign setter(field, entity("v", integer(), 27), false, false);
    auto header = [](const inl_mgr &m) { return text_of([&] { m.write_header(globals::printer()); }); };
    inl_mgr &shared = globals::inl_mgr();
    // The macro must be open, with its argument count given, before the setter is printed, and
    // closed afterwards. The count of 2 covers the current object and the new value.
    shared.start_macro(seed_code);
    shared.macro_arguments(2);
    globals::env().finish_mode = true;
    // Printing does two things here: it returns the ordinary C text and, as a side effect, adds
    // the parts of the assignment to the open macro.
    EXPECT_EQ(text_of([&] { setter.print(4); }), "    EA" + std::to_string(c) + "(_a0)->Ecount = _a1;\n");
    shared.end_macro();

    // A separate manager is fed by hand in the order of the C statement: attribute of argument 0,
    // the assignment, argument 1, the end of the statement. Argument 0 corresponds to _a0 and
    // argument 1 to _a1 in the printed text.
    inl_mgr expected;
    expected.start_macro(seed_code);
    expected.macro_arguments(2);
    expected.put_arg_attribute(c, 0, "count");
    expected.put_assign();
    expected.put_argument(1);
    expected.put_end_statement();
    expected.end_macro();
    // Guards the comparison below, which two empty headers would also satisfy.
    EXPECT_NE(header(expected).find("count"), std::string::npos);
    EXPECT_EQ(header(shared), header(expected));
}

}  // namespace
