// Constants in their C forms, conversions between basic values, references and
// expanded objects, object equality and manifest arrays.
#include <gtest/gtest.h>

#include "i_cast.h"
#include "i_const.h"
#include "i_dcall.h"
#include "i_expeq.h"
#include "i_scall.h"
#include "i_t_code.h"
#include "i_void.h"
#include "node_fixture.h"

namespace {

class constant_nodes : public node_test {
protected:
    // Returns everything the node writes, so the tests compare the whole C text and catch a stray
    // parenthesis or space.
    static std::string printed(const i_code &code) {
        return text_of([&] { code.print(0); });
    }
};

TEST_F(constant_nodes, characters_numbers_and_booleans) {
    struct constant_case {
        std::string text;
        i_type type;
        std::string printed;
    };
    // A character prints as its number where a plain quoted form would not do: the quote is 39,
    // and the byte C8 is 200, not the -56 of a signed char. An empty text stands for the null
    // character. The integer 0017 must lose its zeros, since C would read it as octal 15.
    const constant_case cases[] = {
            {"'", character(), "((CHARACTER) 39)"},
            {"", character(), "'\\0'"},
            {"\xC8", character(), "((CHARACTER) 200)"},
            {"a", character(), "((CHARACTER) 'a')"},
            {"\n", character(), "'\\n'"},
            {"\t", character(), "'\\t'"},
            {"\\", character(), "'\\\\'"},
            {"\x01", character(), "((CHARACTER) 1)"},
            {"42", integer(), "((INTEGER) 42)"},
            {"0017", integer(), "((INTEGER) 17)"},
            {"true", boolean(), "true"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(printed(i_const(name(c.text.c_str()), c.type)), c.printed) << c.text;
    // The constant holds the code of the number's text, and asking twice for 2.5 must give the
    // same code for the expected text to match.
    EXPECT_EQ(printed(i_const(globals::str_mgr().real_code(2.5), real())),
              "((REAL) " + *globals::str_mgr().string_of(globals::str_mgr().real_code(2.5)) + ")");
}

TEST_F(constant_nodes, strings_name_their_literal_by_its_c_text) {
    int32_t plain = name("hello");
    // The same text has two forms. Plain, it is an object reference that must be protected; after
    // set_elsp it is a pointer to the characters and needs no protection.
    i_const s(plain, string_type());
    EXPECT_EQ(printed(s), "ELS" + std::to_string(plain));
    EXPECT_TRUE(s.must_protect());
    i_const p(plain, string_type());
    p.set_elsp();
    EXPECT_EQ(printed(p), "((POINTER) ELSP" + std::to_string(plain) + ")");
    EXPECT_FALSE(p.must_protect());

    // Escaped texts: two constants that escape alike share one literal.
    int32_t escaped = name("a\\012b");
    // The number after ELS is the code of the escaped text, not of the constant's own text, so the
    // expected value looks up the escaped spelling.
    EXPECT_EQ(printed(i_const(name("a\nb"), string_type())), "ELS" + std::to_string(escaped));
    // Double quotes, question marks and backslashes are escaped, the last by doubling; single
    // quotes may stand as they are inside a C string.
    EXPECT_EQ(printed(i_const(name("say \"hi\"? 'x' \\"), string_type())),
              "ELS" + std::to_string(name("say \\\"hi\\\"\\? 'x' \\\\")));
    // The source literal is split because a hex escape would swallow the following 7. The output
    // avoids this with octal escapes of exactly three digits: \3777 is byte 255 and then the
    // character 7.
    EXPECT_EQ(printed(i_const(name(std::string("\x01\xff"
                                               "7\x7f",
                                               4)
                                           .c_str()),
                              string_type())),
              "ELS" + std::to_string(name("\\001\\3777\\177")));
}

TEST_F(constant_nodes, conversions) {
    auto n = entity("n", integer(), 1);
    i_type any(globals::any_class_code());
    // The arguments are the type converted from, the type converted to, whether to copy an
    // expanded object, and the value. Turning a basic value into a reference creates an object, so
    // the result must be protected.
    i_cast box(integer(), any, false, n);
    EXPECT_EQ(printed(box), "RTC6_create (_i0)");
    EXPECT_TRUE(box.must_protect());
    EXPECT_EQ(printed(i_cast(character(), any, false, entity("c", character(), 2))), "RTC7_create (_c0)");
    EXPECT_EQ(printed(i_cast(any, integer(), false, std::make_shared<i_void>())), "0");
    EXPECT_EQ(printed(i_cast(any, boolean(), false, entity("o", any, 5))), "RTTC_O2B (_o [0])");
    // The operand is a reference but the result is a basic value, so there is nothing to protect.
    EXPECT_FALSE(i_cast(any, boolean(), false, entity("o", any, 5)).must_protect());
    EXPECT_EQ(printed(i_cast(integer(), real(), false, n)), "(REAL) _i0");
    int32_t c = cls("thing");
    // The target appears twice in the printed call, once to select the routine and once as its
    // first argument; the cast to REAL must stand before the whole call.
    auto selected = std::make_shared<i_scall>(entity("t", i_type(c), 5), c, name("size"),
                                              std::vector<ref<i_code>>{entity("t", i_type(c), 5)}, integer());
    EXPECT_EQ(printed(i_cast(integer(), real(), false, selected)),
              "(REAL) ((*FE" + seed(c, name("size")) + "(_o [0]))(&_mf, _o [0]))");
    i_type expanded(c, true);
    // With the copy flag set, the conversion makes a new object even though both types are equal,
    // and that object needs protection. Without the flag the existing object is passed on and the
    // need disappears.
    i_cast copy(expanded, expanded, true, entity("t", expanded, 5));
    EXPECT_EQ(printed(copy), "RTC11_expand (_o [0])");
    EXPECT_TRUE(copy.must_protect());
    EXPECT_FALSE(i_cast(expanded, expanded, false, entity("t", expanded, 5)).must_protect());
    // A conversion that prints the value unchanged keeps the value's need.
    auto fresh = std::make_shared<i_const>(name("x"), string_type());
    // The operand is a string constant, which itself must be protected. Answering false for the
    // conversion would lose that need, as no call is printed around the value.
    EXPECT_TRUE(i_cast(i_type(globals::string_class_code(), true), i_type(globals::string_class_code()),
                       false, fresh)
                        .must_protect());
}

TEST_F(constant_nodes, object_equality_holds_fresh_operands) {
    int32_t c = cls("thing");
    auto t = entity("t", i_type(c), 5), u = entity("u", i_type(c), 21);
    // The last constructor argument chooses between equality and its negation. Both operands are
    // plain entities, so they are passed without temporaries.
    EXPECT_EQ(printed(i_expeq(t, u, true)), "(RTC11_is_equal ((_o [0]), (_o [1])))");
    EXPECT_EQ(printed(i_expeq(t, u, false)), "(!RTC11_is_equal ((_o [0]), (_o [1])))");
    auto s = std::make_shared<i_const>(name("x"), string_type());
    // Each string is assigned to a temporary within the argument list, so it stays held while the
    // other operand is evaluated. The same node used twice still gets two slots, 2 and 3, counted
    // from set_tempstart.
    EXPECT_EQ(text_of([&] { i_expeq(s, s, true).print(0); }, [](printer &p) { p.set_tempstart(2); }),
              "(RTC11_is_equal ((_o [2] = ELS" + std::to_string(name("x")) + "), (_o [3] = ELS" +
                      std::to_string(name("x")) + ")))");
}

TEST_F(constant_nodes, manifest_arrays_hold_off_the_collector_while_built) {
    auto tuple = std::make_shared<s_t_type>();
    tuple->make(3);
    tuple->target_type = make_type<s_nctype>(globals::i_array_class_code());
    i_t_code three(3);
    // Positions count from 1, and each element is stored with its own type, apart from the target
    // type of the tuple.
    for (int i = 1; i <= 3; i++)
        three.put(std::make_shared<i_const>(name(std::to_string(i).c_str()), integer()),
                  make_type<s_s_type>(globals::integer_class_code()), i);
    three.set_tuple_type(tuple);
    EXPECT_TRUE(three.must_protect());
    // The comma operator raises RTMM_stop before any element is evaluated. The target class
    // selects RTCA_mi and its descriptor here, while the arrays below go through RTCA_ma.
    EXPECT_EQ(printed(three),
              "(RTMM_stop++, RTCA_mi ((INTEGER) 3, &ECD__i_array, (((INTEGER) 1)), "
              "(((INTEGER) 2)), (((INTEGER) 3))))");

    // An expanded element is copied into the array; a reference element is stored as it is.
    int32_t c = cls("thing");
    auto mixed = std::make_shared<s_t_type>();
    mixed->make(2);
    auto any_array = make_type<s_gctype>(globals::array_class_code());
    any_array->actual_generics.push_back(make_type<s_nctype>(globals::any_class_code()));
    mixed->target_type = any_array;
    i_t_code two(2);
    // Both elements have class c and differ only in the expanded flag of their types; that flag
    // decides that the first is wrapped in RTC11_expand and the second is not.
    two.put(entity("t", i_type(c, true), 5), make_type<s_nctype>(c, true), 1);
    two.put(entity("u", i_type(c), 21), make_type<s_nctype>(c), 2);
    two.set_tuple_type(mixed);
    EXPECT_EQ(printed(two),
              "(RTMM_stop++, RTCA_ma ((INTEGER) 2, &ECD_array, (RTC11_expand (_o [0])), (_o [1])))");

    auto empty = std::make_shared<s_t_type>();
    empty->make(0);
    empty->target_type = make_type<s_nctype>(globals::array_class_code());
    i_t_code none(0);
    none.set_tuple_type(empty);
    // With no elements the argument list must end after the descriptor, without a trailing comma,
    // which C would reject.
    EXPECT_EQ(printed(none), "(RTMM_stop++, RTCA_ma ((INTEGER) 0, &ECD_array))");
}

}  // namespace
