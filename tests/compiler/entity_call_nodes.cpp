// Entities, calls, addresses and Void print the C texts of generated code; calls
// of basic-class operators become operator nodes; selector uses on Current get
// cached locals.
#include <gtest/gtest.h>

#include "i_acode.h"
#include "i_cast.h"
#include "i_class.h"
#include "i_const.h"
#include "i_dcall.h"
#include "i_dsvar.h"
#include "i_scall.h"
#include "i_svar.h"
#include "i_void.h"
#include "node_fixture.h"
#include "symtab.h"

namespace {

// The tests compare exact C text: text_of returns what the given print call wrote, and its
// optional second function sets temporaries on the printer for that call.
class entity_call_nodes : public node_test {};

// A place packs a kind and an index: its magnitude modulo 16 is the kind and its magnitude divided
// by 16 the index. So 37 = 2 * 16 + 5 prints _o [2], and -53 = -(3 * 16 + 5) prints Eoonce [3],
// the negative sign choosing the once arrays. Place 7 has no slot here and prints the entity's own
// name.
TEST_F(entity_call_nodes, places_print_as_locals_arguments_and_once_slots) {
    struct place_case {
        int32_t place;
        const char *text;
        // The text of trace_print: a quoted type letter and then the same text as print, or only
        // an empty quoted string for arguments and for place 7.
        const char *trace;
    };
    const place_case cases[] = {
            {11, "_a0", "\"\""},
            {27, "_a1", "\"\""},
            {1, "_i0", "\"i\", _i0"},
            {17, "_i1", "\"i\", _i1"},
            {2, "_c0", "\"c\", _c0"},
            {3, "_b0", "\"b\", _b0"},
            {4, "_r0", "\"r\", _r0"},
            {5, "_o [0]", "\"o\", _o [0]"},
            {37, "_o [2]", "\"o\", _o [2]"},
            {6, "_p0", "\"p\", _p0"},
            {-53, "Eoonce [3]", "\"o\", Eoonce [3]"},
            {-17, "Eionce [1]", "\"i\", Eionce [1]"},
            {-6, "Eponce [0]", "\"p\", Eponce [0]"},
            {7, "count", "\"\""},
    };
    for (const auto &c : cases) {
        auto v = entity("count", integer(), c.place);
        EXPECT_EQ(text_of([&] { v->print(0); }), c.text) << c.place;
        EXPECT_EQ(text_of([&] { v->trace_print(); }), c.trace) << c.place;
    }
    EXPECT_TRUE(entity("x", integer(), 27)->is_argument());
    // Both places have magnitude 16 + 11, the kind of an argument, so the kind alone does not
    // decide: a negative place is not an argument.
    EXPECT_FALSE(entity("x", integer(), -27)->is_argument());
}

// The frame &_mf is passed first even when the argument list is empty, and Current follows as _a0.
// The number given to print is the indentation, so 4 puts four blanks before the call.
TEST_F(entity_call_nodes, static_calls_pass_the_frame_and_protect_fresh_arguments) {
    int32_t c = cls("thing"), f = name("run");
    i_dcall bare(c, f, {}, i_type());
    EXPECT_EQ(text_of([&] { bare.print(0); }), "E" + seed(c, f) + " (&_mf)");
    i_dcall on_current(c, f, {current(c)}, i_type());
    EXPECT_EQ(text_of([&] { on_current.print(4); }), "    E" + seed(c, f) + " (&_mf, _a0)");
    // The mode is read while printing, so the node built above changes its prefix from E to CF
    // without being rebuilt.
    globals::env().finish_mode = true;
    EXPECT_EQ(text_of([&] { on_current.print(0); }), "CF" + seed(c, f) + " (&_mf, _a0)");
    // The environment is shared, and the boxed call below expects the plain E prefix again.
    globals::env().finish_mode = false;

    // Two boxed values in one call: each in the next temporary after tempstart.
    auto boxed = [&](int32_t place) {
        // Boxing creates an object inside the argument list. Storing it in an _o slot keeps it
        // reachable while later arguments are built; with one shared slot the second object would
        // replace the first.
        return std::make_shared<i_cast>(integer(), i_type(globals::any_class_code()), false,
                                        entity("n", integer(), place));
    };
    i_dcall two(c, f, {current(c), boxed(1), boxed(17)}, i_type());
    EXPECT_EQ(text_of([&] { two.print(0); },
                      [](printer &p) {
                          // The first free slot is the sum of both settings: 2 + 1 = 3 for the
                          // first box, and the second box then takes slot 4.
                          p.set_tempstart(2);
                          p.set_tempvar(1);
                      }),
              "E" + seed(c, f) + " (&_mf, _a0, _o [3] = RTC6_create (_i0), _o [4] = RTC6_create (_i1))");
}

TEST_F(entity_call_nodes, equality_and_copy_of_basic_values_are_c_operators) {
    auto a = entity("a", integer(), 1), b = entity("b", integer(), 17);
    auto eq = std::make_shared<i_dcall>(globals::integer_class_code(), globals::is_equal_code(),
                                        std::vector<ref<i_code>>{a, b}, boolean());
    // The same node comes back, so is_equal is not replaced by an operator node; the call itself
    // chooses the C operator when it prints.
    EXPECT_EQ(eq->simplify(a), eq);
    EXPECT_EQ(text_of([&] { eq->print(0); }), "((_i0) == (_i1))");
    // The first argument is the one assigned to, so it is printed bare on the left while the
    // source is parenthesised.
    i_dcall copy(globals::integer_class_code(), globals::copy_code(), {a, b}, i_type());
    EXPECT_EQ(text_of([&] { copy.print(0); }), "_i0 = (_i1)");
}

// The switch is read at print time: the same item node prints first as a routine call with a
// frame, then as direct indexing into Estore, which needs no frame.
TEST_F(entity_call_nodes, storage_area_access_is_inline_only_when_optimising) {
    int32_t area = globals::i_zor_spec_class_code();
    auto target = entity("area", i_type(area), 5);
    auto value = entity("v", integer(), 1), index = entity("i", integer(), 17);
    i_dcall item(area, globals::item_code(), {target, index}, integer());
    // The value comes before the index in the argument list, so the inline form must take them
    // crosswise: v (_i0) is stored at index i (_i1).
    i_dcall put(area, globals::put_code(), {target, value, index}, i_type());
    EXPECT_EQ(text_of([&] { item.print(0); }),
              "E" + seed(area, globals::item_code()) + " (&_mf, _o [0], _i1)");
    globals::env().optimize = true;
    EXPECT_EQ(text_of([&] { item.print(0); }),
              "((INTEGER *)(EA" + std::to_string(area) + "(_o [0])->Estore))[_i1]");
    EXPECT_EQ(text_of([&] { put.print(0); }),
              "((INTEGER *)(EA" + std::to_string(area) + "(_o [0])->Estore))[_i1] = _i0");
}

// Here simplify returns a new node that prints as an operator or as a run-time helper call, unlike
// is_equal above. It is given the target, which is also the first argument of the call.
TEST_F(entity_call_nodes, operator_features_of_basic_classes_become_operator_nodes) {
    int32_t ic = globals::integer_class_code(), bc = globals::boolean_class_code(),
            cc = globals::character_class_code();
    auto x = entity("x", integer(), 1), y = entity("y", integer(), 17);
    auto p = entity("p", boolean(), 3), q = entity("q", boolean(), 19);
    auto c = entity("c", character(), 2), d = entity("d", character(), 18);
    auto three = std::make_shared<i_const>(name("3"), integer());
    struct simplify_case {
        int32_t cls;
        int32_t feature;
        std::vector<ref<i_code>> arguments;
        i_type type;
        const char *text;
    };
    // A constant moves to the front of a sum but stays in place in a difference, where order
    // matters. Characters are widened to INTEGER before compare subtracts them. The choice between
    // && and & or | matters too: infix_and_then and infix_implies skip their right operand when
    // the left one decides, while infix_or evaluates both.
    const simplify_case cases[] = {
            {ic, globals::infix_plus_code(), {x, y}, integer(), "_i0 + _i1"},
            {ic, globals::infix_plus_code(), {x, three}, integer(), "((INTEGER) 3) + _i0"},
            {ic, globals::infix_minus_code(), {x, three}, integer(), "_i0 - ((INTEGER) 3)"},
            {ic, globals::prefix_minus_code(), {x}, integer(), "-_i0"},
            {ic, globals::infix_div_code(), {x, y}, integer(), "RT_quotient (_i0, _i1)"},
            {ic, globals::infix_mod_code(), {x, y}, integer(), "RT_remainder (_i0, _i1)"},
            {ic, globals::infix_power_code(), {x, y}, integer(), "RTC6_power (_i0, _i1)"},
            {ic, globals::compare_code(), {x, y}, integer(), "((_i0) - (_i1))"},
            {ic, globals::infix_le_code(), {x, y}, boolean(), "_i0 <= _i1"},
            {cc, globals::compare_code(), {c, d}, integer(), "(((INTEGER) (_c0)) - ((INTEGER) (_c1)))"},
            {cc, globals::infix_ne_code(), {c, d}, boolean(), "_c0 != _c1"},
            {bc, globals::prefix_not_code(), {p}, boolean(), "!_b0"},
            {bc, globals::infix_and_then_code(), {p, q}, boolean(), "_b0 && _b1"},
            {bc, globals::infix_or_code(), {p, q}, boolean(), "_b0 | _b1"},
            {bc, globals::infix_xor_code(), {p, q}, boolean(), "_b0 ^ _b1"},
            {bc, globals::infix_implies_code(), {p, q}, boolean(), "!_b0 || _b1"},
    };
    for (const auto &k : cases) {
        auto call = std::make_shared<i_dcall>(k.cls, k.feature, k.arguments, k.type);
        ref<i_code> r = call->simplify(k.arguments[0]);
        // Checking identity as well as text shows that the call was really replaced and did not
        // merely print like an operator.
        EXPECT_NE(r.get(), call.get()) << k.text;
        EXPECT_EQ(text_of([&] { r->print(0); }), k.text);
    }
    // Not an operator: the call stays.
    auto call = std::make_shared<i_dcall>(ic, name("abs"), std::vector<ref<i_code>>{x}, integer());
    EXPECT_EQ(call->simplify(x).get(), call.get());
}

// A selector call needs its target twice, once to select the routine and once as the first
// argument. A local can simply be repeated; a target with an effect or a fresh result must be
// evaluated once and held.
TEST_F(entity_call_nodes, selector_calls_evaluate_a_target_twice_only_when_simple) {
    int32_t c = cls("thing"), f = name("size");
    std::string fe = "(*FE" + seed(c, f);
    auto local = entity("t", i_type(c), 5);
    auto n = entity("n", integer(), 1);
    i_scall on_local(local, c, f, {local, n}, integer());
    EXPECT_EQ(text_of([&] { on_local.print(0); }), fe + "(_o [0]))(&_mf, _o [0], _i0)");

    // A call's result goes into a temporary first, though the call itself is simple.
    auto inner = std::make_shared<i_dcall>(c, name("next"), std::vector<ref<i_code>>{current(c)}, i_type(c));
    // Repeating inner would run next twice. The C comma operator makes sure the result is stored
    // in _o [3] before the selector and the argument read it.
    i_scall on_call(inner, c, f, {inner}, integer());
    EXPECT_EQ(text_of([&] { on_call.print(0); }, [](printer &p) { p.set_tempstart(3); }),
              "((_o [3] = E" + seed(c, name("next")) + " (&_mf, _a0)) , " + fe + "(_o [3])) (&_mf, _o [3]))");

    // A string constant is a new object each time: it is held in a temporary too.
    auto text = std::make_shared<i_const>(name("abc"), string_type());
    // No temporaries are set on the printer here, so the constant is held in slot 0.
    i_scall on_string(text, globals::string_class_code(), f, {text}, integer());
    std::string s = text_of([&] { on_string.print(0); });
    EXPECT_EQ(s,
              "((_o [0] = ELS" + std::to_string(name("abc")) + ") , (*FE" +
                      seed(globals::string_class_code(), f) + "(_o [0])) (&_mf, _o [0]))");
}

// A fixed attribute is read as a field of the class structure. A selected one goes through a VE
// function that returns the attribute's address, hence the leading star.
TEST_F(entity_call_nodes, attributes_print_by_place_or_through_their_selector) {
    int32_t c = cls("thing"), f = name("count");
    i_dsvar fixed(current(c), c, f, integer());
    EXPECT_EQ(text_of([&] { fixed.print(0); }), "EA" + std::to_string(c) + "(_a0)->Ecount");
    i_svar selected(current(c), c, f, integer());
    EXPECT_EQ(text_of([&] { selected.print(0); }), "*VE" + seed(c, f) + "(_a0)");
    i_svar other(entity("t", i_type(c), 5), c, f, integer());
    EXPECT_EQ(text_of([&] { other.print(0); }), "*VE" + seed(c, f) + "(_o [0])");

    // Equality needs the same node kind, target and feature: a second node with equal parts
    // matches, but a different target or a selected read of the same attribute does not.
    EXPECT_TRUE(fixed.same(i_dsvar(current(c), c, f, integer())));
    EXPECT_FALSE(fixed.same(i_dsvar(entity("t", i_type(c), 5), c, f, integer())));
    EXPECT_FALSE(fixed.same(selected));
    EXPECT_TRUE(i_code::same_variable(&selected, &selected));
    // A null second node is allowed and simply compares as different.
    EXPECT_FALSE(i_code::same_variable(&selected, nullptr));
}

// The order matters: register the selectors with the class, start the tables, collect the uses,
// assign the locals, and only then print. The nodes look up their cached local while printing.
TEST_F(entity_call_nodes, selectors_used_twice_or_in_a_loop_get_a_cached_local) {
    int32_t c = cls("thing"), size = name("size"), count = name("count"), item = name("item");
    symtab &table = globals::symtab();
    i_class &cls_state = globals::i_class();
    auto size_call =
            std::make_shared<i_scall>(current(c), c, size, std::vector<ref<i_code>>{current(c)}, integer());
    auto item_call =
            std::make_shared<i_scall>(current(c), c, item, std::vector<ref<i_code>>{current(c)}, integer());
    auto count_read = std::make_shared<i_svar>(current(c), c, count, integer());
    cls_state.add_funct_sel(*size_call, {c});
    cls_state.add_var_sel(*count_read);

    table.start_selector_tables();
    size_call->collect_attributes();
    size_call->collect_attributes();
    // One use outside a loop earns no local, and item was not registered with the class state
    // either, so its full selector stays in the text.
    item_call->collect_attributes();
    // A single use between enter_loop and leave_loop is enough for a local, since the selector
    // would otherwise be evaluated on each pass.
    table.enter_loop();
    count_read->collect_attributes();
    table.leave_loop();
    table.assign_selector_locals();

    EXPECT_EQ(text_of([&] { size_call->print(0); }), "(*_fpt0)(&_mf, _a0)");
    EXPECT_EQ(text_of([&] { item_call->print(0); }), "(*FE" + seed(c, item) + "(_a0))(&_mf, _a0)");
    // Routine and attribute pointers share one numbering: size has taken 0, so count gets 1
    // although it is the first attribute.
    EXPECT_EQ(text_of([&] { count_read->print(0); }), "(*_vpt1)");
    EXPECT_EQ(text_of([&] { table.print_selector_declarations(globals::printer()); }),
              "    INTEGER (*_fpt0 )(RTF *, OBJREF);\n    INTEGER *_vpt1;\n");
    // The prolog fills both pointers from Current, so it has to run before any statement that uses
    // them.
    EXPECT_EQ(text_of([&] { table.print_selector_prolog(globals::printer()); }),
              "    _fpt0 = FE" + seed(c, size) + "(_a0);\n    _vpt1 = VE" + seed(c, count) + "(_a0);\n");
    // Starting again drops the earlier locals, so one routine's pointers cannot leak into the
    // next.
    table.start_selector_tables();
    EXPECT_EQ(table.alias_of(-size), nullptr);
}

// The first flag selects attribute or routine, the second selects lookup through the selector or
// direct access. A direct attribute needs the & operator, while the VE selector already returns an
// address and a routine name already is one.
TEST_F(entity_call_nodes, addresses_and_void) {
    int32_t c = cls("thing"), f = name("count");
    std::string e = "E" + seed(c, f);
    EXPECT_EQ(text_of([&] { i_acode(c, f, true, true).print(0); }), "((POINTER) (V" + e + "(_a0)))");
    EXPECT_EQ(text_of([&] { i_acode(c, f, false, true).print(0); }), "((POINTER) ((F" + e + "(_a0))))");
    EXPECT_EQ(text_of([&] { i_acode(c, f, true, false).print(0); }),
              "((POINTER) (&(EA" + std::to_string(c) + "(_a0)->Ecount)))");
    EXPECT_EQ(text_of([&] { i_acode(c, f, false, false).print(0); }), "((POINTER) (" + e + "))");
    EXPECT_EQ(text_of([&] { i_void().print(2); }), "  VOIDREF");
}

}  // namespace
