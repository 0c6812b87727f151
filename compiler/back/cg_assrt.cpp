#include "cg_assrt.h"

#include "cg_expr.h"
#include "err_hdl.h"
#include "globals.h"
#include "optimiz.h"
#include "symtab.h"

::cg_assrt &globals::cg_assrt() {
    static ::cg_assrt *object = nullptr;
    return once(object);
}

ref<i_assert> cg_assrt::translate(const s_label &clause) const {
    globals::err_hdl().set_linenr(clause.line_number);
    if (!clause.expression) return nullptr;
    auto violation = std::make_shared<s_d_expr>();
    violation->make_not(clause.expression);
    globals::symtab().reset_tempvars();
    i_result r = globals::cg_expr().translate(*violation);
    if (!r.type || r.type->identifier != globals::boolean_class_code())
        globals::err_hdl().assertion_not_boolean();
    return std::make_shared<i_assert>(globals::optimiz().optimize(r.code), clause.label, clause.line_number);
}

ref<i_assert> cg_assrt::translate_variant(const s_label &clause) const {
    if (!clause.expression) return nullptr;
    i_result r = globals::cg_expr().translate(*clause.expression);
    if (!r.type || r.type->identifier != globals::integer_class_code())
        globals::err_hdl().variant_not_integer();
    return std::make_shared<i_assert>(globals::optimiz().optimize(r.code), clause.label, clause.line_number);
}
