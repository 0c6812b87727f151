/*
 * Folds operators whose operands are constants and prints the remaining ones as C. Optimizing
 * works bottom-up: the operands come first, then the node's result type selects the folders to
 * try, and a folder returns either a replacement passed through the driver or this node itself.
 * Constants hold name codes, so numbers and characters are decoded through the string manager, and
 * a computed number is encoded again. Printing chooses between a run-time call, a subtraction for
 * the two compare operators, and an infix operator with parentheses set by the operands' levels.
 */
#include "i_bin_op.h"

#include <cmath>
#include <limits>

#include "err_hdl.h"
#include "globals.h"
#include "i_const.h"
#include "optimiz.h"
#include "printer.h"
#include "str_mgr.h"

namespace {

bool is_comparison(int32_t op) {
    return op == globals::c_eq_code() || op == globals::c_ne_code() || op == globals::c_gt_code() ||
            op == globals::c_ge_code() || op == globals::c_lt_code() || op == globals::c_le_code();
}

// The last line takes whatever is left as "<=", so callers test is_comparison first. With a NaN
// operand only "/=" yields true.
template <class T> bool compare(int32_t op, T a, T b) {
    if (op == globals::c_eq_code()) return a == b;
    if (op == globals::c_ne_code()) return a != b;
    if (op == globals::c_gt_code()) return a > b;
    if (op == globals::c_ge_code()) return a >= b;
    if (op == globals::c_lt_code()) return a < b;
    return a <= b;
}

// 32-bit two's complement arithmetic: results wrap around, and the quotient of the
// smallest INTEGER by -1 is the smallest INTEGER again, its remainder 0.
int32_t wrap(int64_t n) { return static_cast<int32_t>(static_cast<uint32_t>(n)); }

// The divisor must not be 0. For -1 the negation is done in 64 bits, where -(-2147483648) fits as
// 2147483648 and then wraps back; a / b itself would overflow. Other quotients truncate toward
// zero: -7 by 2 gives -3.
int32_t quotient(int32_t a, int32_t b) { return b == -1 ? wrap(-static_cast<int64_t>(a)) : a / b; }

// The sign follows the dividend, as in C: -7 by 2 leaves -1. The case -1 is split off because a %
// b is undefined for the smallest INTEGER.
int32_t remainder(int32_t a, int32_t b) { return b == -1 ? 0 : a % b; }

// A REAL exponent truncated toward zero, held within the INTEGER range.
int32_t integer_exponent(double r) {
    // NaN passes neither range test below, and converting it to an integer is undefined, so it
    // needs its own answer.
    if (std::isnan(r)) return 0;
    double t = std::trunc(r);
    // The limits are applied while the value is still a double, since converting an out-of-range
    // double is undefined: 3e9 becomes 2147483647, and -2.9 simply becomes -2.
    if (t >= std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (t <= std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(t);
}

}  // namespace

// The class code is read on the first call only, so it must be set by then.
const ref<s_type> &i_bin_op::boolean_type() {
    static const ref<s_type> type = make_type<s_s_type>(globals::boolean_class_code());
    return type;
}

i_type i_bin_op::boolean_itype() { return i_type(boolean_type()->identifier); }

ref<i_code> i_bin_op::boolean_constant(bool b) {
    return std::make_shared<i_const>(b ? globals::true_code() : globals::false_code(), boolean_itype());
}

void i_bin_op::collect_attributes() const {
    operand1->collect_attributes();
    operand2->collect_attributes();
}

// ====== Folding ======

ref<i_code> i_bin_op::optimize() {
    // The operands are replaced in place before this node is examined, so (2 + 3) * 4 can reach
    // the multiplication as 5 * 4.
    operand1 = operand1->optimize();
    operand2 = operand2->optimize();
    const optimiz &driver = globals::optimiz();
    int32_t c = type.class_code();
    // A BOOLEAN result says nothing about the operands: a comparison may have INTEGER, REAL or
    // CHARACTER ones. The folders are therefore tried in turn, but only while the driver reports
    // no change, as a later one would overwrite r.
    if (c == globals::boolean_class_code()) {
        ref<i_code> r = fold_boolean();
        if (!driver.changed) r = fold_integer();
        if (!driver.changed) r = fold_real();
        if (!driver.changed) r = fold_character();
        return r;
    }
    if (c == globals::integer_class_code()) return fold_integer();
    if (c == globals::character_class_code()) return fold_character();
    if (c == globals::real_class_code()) return fold_real();
    return no_folding();
}

// Requires BOOLEAN constants on one or both sides; with other operands both pointers are null and
// the node comes back as it is.
ref<i_code> i_bin_op::fold_boolean() {
    const i_const *k1 = i_const::of_class(operand1, globals::boolean_class_code());
    const i_const *k2 = i_const::of_class(operand2, globals::boolean_class_code());
    bool conj = op == globals::c_bit_and_code() || op == globals::c_and_code();
    bool disj = op == globals::c_bit_or_code() || op == globals::c_or_code();
    bool exclusive = op == globals::c_bit_xor_code();
    if (k1 != nullptr && k2 != nullptr) {
        bool b1 = k1->value == globals::true_code(), b2 = k2->value == globals::true_code();
        auto constant = [this](bool b) {
            return globals::optimiz().replaced(
                    std::make_shared<i_const>(b ? globals::true_code() : globals::false_code(), type));
        };
        if (conj) return constant(b1 && b2);
        if (disj) return constant(b1 || b2);
        if (exclusive) return constant(b1 != b2);
        if (op == globals::c_eq_code()) return globals::optimiz().replaced(boolean_constant(b1 == b2));
        if (op == globals::c_ne_code()) return globals::optimiz().replaced(boolean_constant(b1 != b2));
        return shared_from_this();
    }
    // A constant that leaves the result to the other operand drops out; one that
    // alone decides it stays, since the other operand may have an effect.
    auto neutral = [&](const i_const *k) {
        // So "true and x", "false or x" and "false xor x" become x, while "true xor x" stays
        // because it negates x.
        bool b = k->value == globals::true_code();
        return (conj && b) || ((disj || exclusive) && !b);
    };
    if (k1 != nullptr && neutral(k1)) return globals::optimiz().replaced(operand2);
    if (k2 != nullptr && neutral(k2)) return globals::optimiz().replaced(operand1);
    return shared_from_this();
}

// Folds two INTEGER constants completely; with one constant it only removes an operand that leaves
// the other's value unchanged.
ref<i_code> i_bin_op::fold_integer() {
    str_mgr &names = globals::str_mgr();
    const i_const *k1 = i_const::of_class(operand1, globals::integer_class_code());
    const i_const *k2 = i_const::of_class(operand2, globals::integer_class_code());
    bool division = op == globals::c_div_code() || op == globals::c_mod_code();
    if (k1 != nullptr && k2 != nullptr) {
        int32_t i1 = names.integer_of(k1->value), i2 = names.integer_of(k2->value);
        auto constant = [&](int32_t n) {
            return globals::optimiz().replaced(std::make_shared<i_const>(names.integer_code(n), type));
        };
        // Both operands are widened before the operation, so no intermediate result overflows:
        // 2147483647 + 1 is computed as 2147483648 and wraps to -2147483648.
        if (op == globals::c_plus_code()) return constant(wrap(int64_t{i1} + i2));
        if (op == globals::c_minus_code()) return constant(wrap(int64_t{i1} - i2));
        if (op == globals::c_times_code()) return constant(wrap(int64_t{i1} * i2));
        if (division && i2 == 0) globals::err_hdl().division_by_zero();
        if (op == globals::c_div_code()) return constant(quotient(i1, i2));
        if (op == globals::c_mod_code()) return constant(remainder(i1, i2));
        if (op == globals::c_ipow_code())
            return globals::optimiz().replaced(
                    std::make_shared<i_const>(names.integer_power_code(i1, i2), type));
        // The arithmetic results above keep this node's type, whereas a comparison of INTEGERs
        // must yield a BOOLEAN constant.
        if (is_comparison(op)) return globals::optimiz().replaced(boolean_constant(compare(op, i1, i2)));
        return shared_from_this();
    }
    if (k1 != nullptr) {
        int32_t i1 = names.integer_of(k1->value);
        // On the left only 0 + x and 1 * x reduce to x; 0 - x and 1 / x do not.
        if ((op == globals::c_plus_code() && i1 == 0) || (op == globals::c_times_code() && i1 == 1))
            return globals::optimiz().replaced(operand2);
    } else if (k2 != nullptr) {
        int32_t i2 = names.integer_of(k2->value);
        // A constant zero divisor is reported even though the dividend is not known.
        if (division && i2 == 0) globals::err_hdl().division_by_zero();
        // These are the right-hand neutral values: x ^ 1, x - 0, x + 0, x * 1 and x / 1. A
        // remainder by 1 is missing because it is 0, not x. A product with 0 is also kept, since x
        // may have an effect.
        if ((op == globals::c_ipow_code() && i2 == 1) || (op == globals::c_minus_code() && i2 == 0) ||
            (op == globals::c_plus_code() && i2 == 0) || (op == globals::c_times_code() && i2 == 1) ||
            (op == globals::c_div_code() && i2 == 1))
            return globals::optimiz().replaced(operand1);
    }
    return shared_from_this();
}

// Works like the INTEGER folder but in double arithmetic, without wrapping.
ref<i_code> i_bin_op::fold_real() {
    str_mgr &names = globals::str_mgr();
    const i_const *k1 = i_const::of_class(operand1, globals::real_class_code());
    const i_const *k2 = i_const::of_class(operand2, globals::real_class_code());
    if (k1 != nullptr && k2 != nullptr) {
        double r1 = names.real_of(k1->value), r2 = names.real_of(k2->value);
        auto constant = [&](double r) {
            return globals::optimiz().replaced(std::make_shared<i_const>(names.real_code(r), type));
        };
        if (op == globals::c_plus_code()) return constant(r1 + r2);
        if (op == globals::c_minus_code()) return constant(r1 - r2);
        if (op == globals::c_times_code()) return constant(r1 * r2);
        if (op == globals::c_div_code()) {
            if (r2 == 0.0) globals::err_hdl().division_by_zero();
            return constant(r1 / r2);
        }
        if (op == globals::c_rpow_code()) {
            // Zero, negative and NaN bases are left for the run-time call; the negated test is
            // what catches NaN.
            if (!(r1 > 0.0)) return shared_from_this();
            // The exponent is cut to an integer first, so 2.0 ^ 3.7 is folded with exponent 3.
            return globals::optimiz().replaced(
                    std::make_shared<i_const>(names.real_power_code(r1, integer_exponent(r2)), type));
        }
        if (is_comparison(op)) return globals::optimiz().replaced(boolean_constant(compare(op, r1, r2)));
        return shared_from_this();
    }
    if (k1 != nullptr) {
        double r1 = names.real_of(k1->value);
        if ((op == globals::c_plus_code() && r1 == 0.0) || (op == globals::c_times_code() && r1 == 1.0))
            return globals::optimiz().replaced(operand2);
    } else if (k2 != nullptr) {
        double r2 = names.real_of(k2->value);
        if (op == globals::c_div_code() && r2 == 0.0) globals::err_hdl().division_by_zero();
        if ((op == globals::c_rpow_code() && r2 == 1.0) || (op == globals::c_minus_code() && r2 == 0.0) ||
            (op == globals::c_plus_code() && r2 == 0.0) || (op == globals::c_times_code() && r2 == 1.0) ||
            (op == globals::c_div_code() && r2 == 1.0))
            return globals::optimiz().replaced(operand1);
    }
    return shared_from_this();
}

ref<i_code> i_bin_op::fold_character() {
    const i_const *k1 = i_const::of_class(operand1, globals::character_class_code());
    const i_const *k2 = i_const::of_class(operand2, globals::character_class_code());
    // Comparisons are the only operators folded for characters, and both sides must be constant.
    if (k1 == nullptr || k2 == nullptr || !is_comparison(op)) return shared_from_this();
    str_mgr &names = globals::str_mgr();
    return globals::optimiz().replaced(
            boolean_constant(compare(op, names.character_of(k1->value), names.character_of(k2->value))));
}

// ====== Printing ======

bool i_bin_op::is_wrapping_division() const {
    // Tells print when "/" or "%" cannot be written directly. A constant divisor other than -1
    // rules out the overflow, so x / 2 stays infix while x / y and x / -1 become calls.
    if (op != globals::c_div_code() && op != globals::c_mod_code()) return false;
    if (type.class_code() != globals::integer_class_code()) return false;
    const i_const *k = i_const::of_class(operand2, globals::integer_class_code());
    return k == nullptr || globals::str_mgr().integer_of(k->value) == -1;
}

void i_bin_op::print(int indent) const {
    printer &p = globals::printer();
    p.indent(indent);
    // Call syntax separates the operands by a comma, so their levels need no parentheses here.
    if (op == globals::c_ipow_code() || op == globals::c_rpow_code() || is_wrapping_division()) {
        if (op == globals::c_ipow_code())
            p.put_string("RTC6_power (");
        else if (op == globals::c_rpow_code())
            p.put_string("RTC9_power (");
        else
            p.put_string(op == globals::c_div_code() ? "RT_quotient (" : "RT_remainder (");
        operand1->print(0);
        p.put_string(", ");
        operand2->print(0);
        p.put_string(")");
    } else if (op == globals::c_icmp_code()) {
        p.put_string("((");
        operand1->print(0);
        p.put_string(") - (");
        operand2->print(0);
        p.put_string("))");
    } else if (op == globals::c_ccmp_code()) {
        // Both characters are cast before subtracting, so the difference is taken between
        // INTEGERs: 'c' against 'a' gives 2.
        p.put_string("(((INTEGER) (");
        operand1->print(0);
        p.put_string(")) - ((INTEGER) (");
        operand2->print(0);
        p.put_string(")))");
    } else {
        // An operand is printed bare only if its level is strictly higher. An equal level gets
        // parentheses, which keeps the grouping of a - (b - c); without them C would compute (a -
        // b) - c.
        if (level < operand1->level) {
            operand1->print(0);
            p.put_string(" ");
        } else {
            p.put_string("(");
            operand1->print(0);
            p.put_string(") ");
        }
        p.put_string(globals::str_mgr().text_of(op));
        p.put_string(" ");
        if (level < operand2->level) {
            operand2->print(0);
        } else {
            p.put_string("(");
            operand2->print(0);
            p.put_string(")");
        }
    }
}
