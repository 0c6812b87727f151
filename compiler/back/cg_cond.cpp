#include "cg_cond.h"

#include "cg_expr.h"
#include "cg_slist.h"
#include "err_hdl.h"
#include "globals.h"
#include "i_cond.h"
#include "optimiz.h"
#include "symtab.h"

::cg_cond &globals::cg_cond() {
    static ::cg_cond *object = nullptr;
    return once(object);
}

ref<i_code> cg_cond::translate(const s_cond &st) const {
    globals::err_hdl().set_linenr(st.line_number);
    ref<s_expr> condition = st.condition;
    ref<s_stlist> first = st.then_part, second = st.else_part;
    if (!first) {
        auto negation = std::make_shared<s_d_expr>();
        negation->make_not(st.condition);
        condition = negation;
        first = st.else_part;
        second = nullptr;
    }
    globals::symtab().reset_tempvars();
    i_result r = globals::cg_expr().translate(*condition);
    if (!r.type || r.type->identifier != globals::boolean_class_code())
        globals::err_hdl().condition_not_boolean();
    ref<i_code> code = globals::optimiz().optimize(r.code);
    ref<i_code> then_code = first ? globals::cg_slist().translate(*first) : nullptr;
    ref<i_code> else_code = second ? globals::cg_slist().translate(*second) : nullptr;
    return std::make_shared<i_cond>(code, then_code, else_code);
}
