// Operators print with the parentheses C precedence needs, and folding reduces
// constant operands through the fixpoint driver.
#include <gtest/gtest.h>

#include "i_bin_op.h"
#include "i_const.h"
#include "i_un_op.h"
#include "node_fixture.h"
#include "optimiz.h"
#include "ulc_exception.h"

namespace {

// Builds small expression trees, runs them through the optimizer and compares the C text printed
// for the result, so that one expected string checks both the reduction and the parentheses. The
// static helpers make the constant and operator nodes, and the tests nest them into trees over
// entities that come from the base fixture. The tests of folding pass through one helper that
// optimizes and then prints; the test of division by zero calls the optimizer directly, because it
// expects an exception and a message on stderr instead of text.
class operator_nodes : public node_test {
protected:
    // A sign belongs to the text: num("-7") is a single constant, not a minus applied to 7.
    static ref<i_code> num(const char *text) { return std::make_shared<i_const>(name(text), integer()); }
    static ref<i_code> flag(bool b) { return i_bin_op::boolean_constant(b); }
    static ref<i_code> chr(const char *text) { return std::make_shared<i_const>(name(text), character()); }
    static ref<i_code> rnum(double r) {
        return std::make_shared<i_const>(globals::str_mgr().real_code(r), real());
    }
    // The type is that of the result, not of the operands, so a comparison of integers passes
    // boolean. The level must fit the operator, as it decides the parentheses: a higher one binds
    // tighter, such as 14 for times against 13 for plus.
    static ref<i_code> bin(int32_t (*op)(), ref<i_code> a, ref<i_code> b, i_type t, int level) {
        return std::make_shared<i_bin_op>(op(), std::move(a), std::move(b), t, level);
    }
    static ref<i_code> add(ref<i_code> a, ref<i_code> b) {
        return bin(globals::c_plus_code, std::move(a), std::move(b), integer(), 13);
    }
    static ref<i_code> sub(ref<i_code> a, ref<i_code> b) {
        return bin(globals::c_minus_code, std::move(a), std::move(b), integer(), 13);
    }
    static ref<i_code> mul(ref<i_code> a, ref<i_code> b) {
        return bin(globals::c_times_code, std::move(a), std::move(b), integer(), 14);
    }
    static ref<i_code> div(int32_t (*op)(), ref<i_code> a, ref<i_code> b) {
        return bin(op, std::move(a), std::move(b), integer(), 14);
    }
    static ref<i_code> lt(ref<i_code> a, ref<i_code> b) {
        return bin(globals::c_lt_code, std::move(a), std::move(b), boolean(), 11);
    }
    static ref<i_code> negation(ref<i_code> a) {
        return std::make_shared<i_un_op>(globals::c_not_code(), std::move(a), boolean(), 15);
    }
    // The optimizer may return another node than it was given, so the returned one is printed.
    static std::string folded(const ref<i_code> &code) {
        ref<i_code> r = globals::optimiz().optimize(code);
        return text_of([&] { r->print(0); });
    }
    // Takes the digits from the same string table that rnum fills, so an expectation doesn't
    // depend on how a real is spelled there.
    static std::string real_text(double r) {
        return "((REAL) " + *globals::str_mgr().string_of(globals::str_mgr().real_code(r)) + ")";
    }
};

// Entities print by number, not by name: 1, 17 and 33 come out as _i0, _i1 and _i2, and the
// booleans 3 and 19 as _b0 and _b1.
TEST_F(operator_nodes, folding_table) {
    auto x = entity("x", integer(), 1), y = entity("y", integer(), 17), z = entity("z", integer(), 33);
    auto p = entity("p", boolean(), 3), q = entity("q", boolean(), 19);
    struct fold_case {
        ref<i_code> code;
        std::string text;
    };
    // Inner operands fold first: 3 * 4 gives 12, then 2 + 12 gives 14. Division truncates toward
    // zero, so -7 by 2 gives -3 with remainder -1. A neutral operand is dropped, but a deciding
    // one, as in false && p, leaves the expression whole. A negation moves inward through
    // comparisons, "and" and "or", while an exclusive or keeps it outside, in parentheses.
    const fold_case cases[] = {
            {add(num("2"), mul(num("3"), num("4"))), "((INTEGER) 14)"},
            {add(x, num("0")), "_i0"},
            {add(num("0"), x), "_i0"},
            {mul(x, num("1")), "_i0"},
            {mul(num("1"), x), "_i0"},
            {sub(x, num("0")), "_i0"},
            {div(globals::c_div_code, x, num("1")), "_i0"},
            {div(globals::c_mod_code, x, num("-3")), "_i0 % ((INTEGER) -3)"},
            {div(globals::c_div_code, num("-7"), num("2")), "((INTEGER) -3)"},
            {div(globals::c_mod_code, num("-7"), num("2")), "((INTEGER) -1)"},
            {bin(globals::c_ipow_code, num("2"), num("10"), integer(), 100), "((INTEGER) 1024)"},
            {bin(globals::c_ipow_code, x, num("1"), integer(), 100), "_i0"},
            {bin(globals::c_ipow_code, x, y, integer(), 100), "RTC6_power (_i0, _i1)"},
            {add(num("2147483647"), num("1")), "((INTEGER) -2147483648)"},
            // The smallest INTEGER divided by -1 wraps instead of trapping.
            {div(globals::c_div_code, num("-2147483648"), num("-1")), "((INTEGER) -2147483648)"},
            {div(globals::c_mod_code, num("-2147483648"), num("-1")), "((INTEGER) 0)"},
            {lt(num("2"), num("3")), "true"},
            {bin(globals::c_and_code, flag(true), p, boolean(), 6), "_b0"},
            {bin(globals::c_or_code, p, flag(false), boolean(), 5), "_b0"},
            {bin(globals::c_and_code, flag(false), p, boolean(), 6), "false && _b0"},
            {bin(globals::c_or_code, flag(true), p, boolean(), 5), "true || _b0"},
            {bin(globals::c_bit_xor_code, flag(true), flag(false), boolean(), 8), "true"},
            {bin(globals::c_eq_code, flag(true), flag(false), boolean(), 10), "false"},
            {negation(lt(x, y)), "_i0 >= _i1"},
            {negation(negation(p)), "_b0"},
            {negation(bin(globals::c_and_code, p, q, boolean(), 6)), "!_b0 || !_b1"},
            {negation(bin(globals::c_bit_or_code, p, q, boolean(), 7)), "!_b0 & !_b1"},
            {negation(bin(globals::c_bit_xor_code, p, q, boolean(), 8)), "!(_b0 ^ _b1)"},
            {negation(flag(false)), "true"},
            {bin(globals::c_lt_code, chr("a"), chr("b"), boolean(), 11), "true"},
            {bin(globals::c_eq_code, chr(""), chr("a"), boolean(), 10), "false"},
            {std::make_shared<i_un_op>(globals::c_minus_code(), num("5"), integer(), 15), "((INTEGER) -5)"},
            {sub(x, sub(y, z)), "_i0 - (_i1 - _i2)"},
            {sub(sub(x, y), z), "(_i0 - _i1) - _i2"},
            {mul(add(x, y), z), "(_i0 + _i1) * _i2"},
            {add(mul(x, y), z), "_i0 * _i1 + _i2"},
    };
    // The rows share the entity nodes, so a fold that altered one in place would spoil the rows
    // after it.
    for (const auto &c : cases) EXPECT_EQ(folded(c.code), c.text);
}

// With base 2.0 and exponent 3.0 the power becomes 8.0; with base -2.0 or 0.0 it stays a runtime
// call, although both operands are constant.
TEST_F(operator_nodes, reals_fold_but_a_power_only_of_a_positive_base) {
    auto r = entity("r", real(), 4);
    // Fixes the result type to real, which is why the comparison at the end calls bin itself with
    // boolean.
    auto rbin = [](int32_t (*op)(), ref<i_code> a, ref<i_code> b, int level) {
        return bin(op, std::move(a), std::move(b), real(), level);
    };
    EXPECT_EQ(folded(rbin(globals::c_plus_code, rnum(1.5), rnum(2.25), 13)), real_text(3.75));
    EXPECT_EQ(folded(rbin(globals::c_rpow_code, rnum(2.0), rnum(3.0), 100)), real_text(8.0));
    EXPECT_EQ(folded(rbin(globals::c_rpow_code, rnum(-2.0), rnum(2.0), 100)),
              "RTC9_power (" + real_text(-2.0) + ", " + real_text(2.0) + ")");
    EXPECT_EQ(folded(rbin(globals::c_rpow_code, rnum(0.0), rnum(2.0), 100)),
              "RTC9_power (" + real_text(0.0) + ", " + real_text(2.0) + ")");
    EXPECT_EQ(folded(rbin(globals::c_times_code, r, rnum(1.0), 14)), "_r0");
    EXPECT_EQ(folded(bin(globals::c_ge_code, rnum(1.0), rnum(2.0), boolean(), 11)), "false");
}

TEST_F(operator_nodes, division_by_a_constant_zero_is_reported) {
    // A constant zero divisor is enough: the dividend may be a variable, a constant or a real.
    auto x = entity("x", integer(), 1);
    const ref<i_code> cases[] = {
            div(globals::c_div_code, x, num("0")),
            div(globals::c_mod_code, x, num("0")),
            div(globals::c_div_code, num("4"), num("0")),
            bin(globals::c_div_code, entity("r", real(), 4), rnum(0.0), real(), 14),
    };
    // Each case has a capture of its own, so each must print the message itself; reading the text
    // also ends the capture, which has to happen before the next one starts.
    for (const auto &c : cases) {
        ::testing::internal::CaptureStderr();
        EXPECT_THROW(globals::optimiz().optimize(c), ulc_exception);
        EXPECT_NE(::testing::internal::GetCapturedStderr().find("Division by zero.\n"), std::string::npos);
    }
}

}  // namespace
