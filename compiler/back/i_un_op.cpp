/*
 * Simplifies and prints operators of one operand. optimize reduces the operand first, then picks
 * boolean or number folding by the class of the result type. A fold that succeeds passes its new
 * node through the optimizer's replaced; one that finds nothing to do returns this node. Printing
 * compares levels to decide on brackets, so new nodes need the level of their own operator.
 */
#include "i_un_op.h"

#include "globals.h"
#include "i_bin_op.h"
#include "i_const.h"
#include "optimiz.h"
#include "printer.h"
#include "str_mgr.h"

namespace {

// The comparison that is true exactly when op is false; 0 for any other operator.
int32_t complement(int32_t op) {
    // Each operator is exchanged for one of the same C precedence, equality with equality and
    // relation with relation, which lets the caller keep the old level.
    if (op == globals::c_eq_code()) return globals::c_ne_code();
    if (op == globals::c_ne_code()) return globals::c_eq_code();
    if (op == globals::c_gt_code()) return globals::c_le_code();
    if (op == globals::c_ge_code()) return globals::c_lt_code();
    if (op == globals::c_lt_code()) return globals::c_ge_code();
    if (op == globals::c_le_code()) return globals::c_gt_code();
    return 0;
}

}  // namespace

ref<i_code> i_un_op::optimize() {
    // The operand goes first so that the folds below see its reduced form, such as a constant that
    // was an expression before.
    operand = operand->optimize();
    int32_t c = type.class_code();
    if (c == globals::boolean_class_code()) return fold_boolean();
    if (c == globals::integer_class_code() || c == globals::real_class_code()) return fold_number();
    return shared_from_this();
}

ref<i_code> i_un_op::fold_boolean() {
    if (op != globals::c_not_code()) return shared_from_this();
    // A double negation cancels out: !(!a) becomes a.
    if (auto inner = dynamic_cast<const i_un_op *>(operand.get()); inner != nullptr && inner->op == op)
        return globals::optimiz().replaced(inner->operand);
    // A comparison absorbs the negation, as !(a > b) becomes a <= b; this is tried before De
    // Morgan because it leaves no negation behind.
    if (auto inner = dynamic_cast<const i_bin_op *>(operand.get())) {
        if (int32_t c = complement(inner->op))
            return globals::optimiz().replaced(std::make_shared<i_bin_op>(c, inner->operand1, inner->operand2,
                                                                          inner->type, inner->level));
        // De Morgan: the negation of each operand, joined by the dual operator.
        int32_t dual = 0, dual_level = 0;
        // The level belongs to the new operator, not the old one: the "and" forms (9 and 6) bind
        // tighter than the "or" forms (7 and 5). For example, !(a && b) becomes !a || !b at level
        // 5.
        if (inner->op == globals::c_bit_and_code()) dual = globals::c_bit_or_code(), dual_level = 7;
        if (inner->op == globals::c_bit_or_code()) dual = globals::c_bit_and_code(), dual_level = 9;
        if (inner->op == globals::c_and_code()) dual = globals::c_or_code(), dual_level = 5;
        if (inner->op == globals::c_or_code()) dual = globals::c_and_code(), dual_level = 6;
        if (dual != 0) {
            auto negation = [&](const ref<i_code> &a) {
                return std::make_shared<i_un_op>(op, a, inner->type, 15);
            };
            return globals::optimiz().replaced(std::make_shared<i_bin_op>(
                    dual, negation(inner->operand1), negation(inner->operand2), inner->type, dual_level));
        }
        return shared_from_this();
    }
    // A constant operand is replaced by the opposite constant.
    if (auto k = i_const::of_class(operand, globals::boolean_class_code())) {
        bool b = k->value == globals::true_code();
        return globals::optimiz().replaced(
                std::make_shared<i_const>(b ? globals::false_code() : globals::true_code(), type));
    }
    return shared_from_this();
}

ref<i_code> i_un_op::fold_number() {
    int32_t c = type.class_code();
    // The constant must be of the result's own class; anything else gives null and the node stays
    // as it is.
    const i_const *k = i_const::of_class(operand, c);
    if (k == nullptr) return shared_from_this();
    if (op == globals::c_plus_code()) return globals::optimiz().replaced(operand);
    if (op != globals::c_minus_code()) return shared_from_this();
    str_mgr &names = globals::str_mgr();
    // Constants hold name codes, so the number is looked up, negated and entered again. Integers
    // are negated as unsigned because negating the smallest one would overflow a signed type; it
    // wraps to itself, while 5 gives -5.
    int32_t value = c == globals::integer_class_code()
            ? names.integer_code(static_cast<int32_t>(0u - static_cast<uint32_t>(names.integer_of(k->value))))
            : names.real_code(-names.real_of(k->value));
    return globals::optimiz().replaced(std::make_shared<i_const>(value, type));
}

void i_un_op::print(int indent) const {
    printer &p = globals::printer();
    p.indent(indent);
    p.put_string(globals::str_mgr().text_of(op));
    // An operand of equal level is bracketed too, so a minus inside a minus prints as -(-x) and
    // not as --x, which C would read as a decrement.
    if (level < operand->level) {
        operand->print(0);
    } else {
        p.put_string("(");
        operand->print(0);
        p.put_string(")");
    }
}
