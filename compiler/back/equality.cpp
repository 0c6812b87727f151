/*
 * Translates both operands, requires one type to conform to the other, and chooses how to compare
 * them. Two non-basic sides become an i_expeq if either is expanded or was boxed here; other pairs
 * become a call record of the operator's feature, which simplify may reduce.
 */
#include "equality.h"

#include <memory>

#include "caster.h"
#include "cg_expr.h"
#include "err_hdl.h"
#include "globals.h"
#include "i_bin_op.h"
#include "i_dcall.h"
#include "i_expeq.h"
#include "symtab.h"
#include "type_mgr.h"

::equality &globals::equality() {
    static ::equality *object = nullptr;
    return once(object);
}

i_result equality::translate(const s_d_expr &e) const {
    err_hdl &errors = globals::err_hdl();
    type_mgr &types = globals::type_mgr();
    i_result left = globals::cg_expr().translate(*e.entity_part);
    if (!left.type) errors.equality_side_untyped();
    // A missing argument gives an empty result, whose null type is reported just like an untyped
    // operand.
    i_result right = e.actual_args.empty() ? i_result{} : globals::cg_expr().translate(*e.actual_args[0]);
    if (!right.type) errors.equality_side_untyped();
    // Conformance in one direction is enough, so a descendant may stand on either side of its
    // ancestor.
    if (!types.conforms(left.type.get(), right.type.get()) &&
        !types.conforms(right.type.get(), left.type.get()))
        errors.vweq_type_mismatch();
    const s_type *l = left.type.get(), *r = right.type.get();
    bool is_equality = e.feature_part == globals::infix_eq_code();
    // A basic value against a reference (REAL against COMPARABLE): the value is boxed, and the
    // two objects are compared as for an expanded side.
    bool boxed = types.is_basic(l) != types.is_basic(r);
    if (boxed) {
        if (types.is_basic(l))
            left = globals::caster().cast(left.type, right.type, left, false);
        else
            right = globals::caster().cast(right.type, left.type, right, false);
        // The cast replaced one of the two results, so l and r are taken again; the tests below
        // must see the boxed type, not the basic one.
        l = left.type.get();
        r = right.type.get();
    }
    if (!types.is_basic(l) && !types.is_basic(r) && (types.is_expanded(l) || types.is_expanded(r) || boxed)) {
        // Either operand may be evaluated first: a fresh object on either side is held.
        for (const i_result *side : {&left, &right})
            if (globals::caster().needs_cast(*side)) globals::symtab().new_temp();
        return {std::make_shared<i_expeq>(left.code, right.code, is_equality), i_bin_op::boolean_type()};
    }
    auto call = std::make_shared<i_dcall>(globals::general_class_code(), e.feature_part,
                                          std::vector<ref<i_code>>{left.code, right.code},
                                          i_bin_op::boolean_itype());
    return {call->simplify(left.code), i_bin_op::boolean_type()};
}
