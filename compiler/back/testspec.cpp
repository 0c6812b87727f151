/*
 * Tells the back end which calls on basic classes come out as plain C operators. A call is matched
 * on its operand count, then on equality, then on the feature list of its class.
 */
#include "testspec.h"

#include <initializer_list>

#include "globals.h"
#include "printer.h"

::testspec &globals::testspec() {
    static ::testspec *object = nullptr;
    return once(object);
}

namespace {

using code_of = int32_t (*)();

// The list holds functions, not codes, so each code is fetched when a test needs it, and the
// search ends at the first match.
bool one_of(int32_t f, std::initializer_list<code_of> features) {
    for (code_of code : features)
        if (code() == f) return true;
    return false;
}

}  // namespace

bool testspec::is_builtin_operator(int32_t c, int32_t f, int32_t count) const {
    using g = globals;
    // Count 0 or 3 is refused before any name is looked at.
    if (count != 1 && count != 2) return false;
    // Equality is accepted for every class code, so it comes before the class tests.
    if (f == g::infix_eq_code() || f == g::infix_ne_code()) return true;
    if (c == g::integer_class_code())
        return one_of(f,
                      {g::prefix_minus_code, g::infix_minus_code, g::infix_plus_code, g::infix_times_code,
                       g::infix_div_code, g::infix_slash_code, g::infix_mod_code, g::infix_lt_code,
                       g::infix_gt_code, g::infix_le_code, g::infix_ge_code, g::infix_power_code});
    if (c == g::character_class_code())
        return one_of(f, {g::infix_lt_code, g::infix_gt_code, g::infix_le_code, g::infix_ge_code});
    if (c == g::boolean_class_code())
        return one_of(f,
                      {g::prefix_not_code, g::infix_and_code, g::infix_or_code, g::infix_and_then_code,
                       g::infix_or_else_code, g::infix_xor_code, g::infix_implies_code});
    if (c == g::real_class_code() || c == g::double_class_code())
        return one_of(f,
                      {g::prefix_minus_code, g::infix_minus_code, g::infix_plus_code, g::infix_times_code,
                       g::infix_lt_code, g::infix_gt_code, g::infix_le_code, g::infix_ge_code,
                       g::infix_power_code});
    // Any other class has only equality as an operator.
    return false;
}

bool testspec::is_inline_class(int32_t c) const { return printer::is_basic(c) || printer::is_area_class(c); }
