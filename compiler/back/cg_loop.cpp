/*
 * Builds the i_loop node from the loop's parts, translated in the order from, condition, body,
 * variant, invariant. The until condition is negated before translation, so the ordinary
 * expression path checks and optimises it. An absent from part, body or variant stays null.
 */
#include "cg_loop.h"

#include "cg_alist.h"
#include "cg_assrt.h"
#include "cg_expr.h"
#include "cg_slist.h"
#include "err_hdl.h"
#include "globals.h"
#include "i_loop.h"
#include "optimiz.h"
#include "symtab.h"

::cg_loop &globals::cg_loop() {
    static ::cg_loop *object = nullptr;
    return once(object);
}

ref<i_code> cg_loop::translate(const s_loop &st) const {
    globals::err_hdl().set_linenr(st.line_number);
    ref<i_code> from_code = st.from_part ? globals::cg_slist().translate(*st.from_part) : nullptr;
    // The from part's instructions set their own lines; the condition is reported at the loop's.
    globals::err_hdl().set_linenr(st.line_number);
    auto condition = std::make_shared<s_d_expr>();
    // For "until i > 10" the node tests not (i > 10), so the loop goes on at 10 and stops at 11.
    condition->make_not(st.until_condition);
    globals::symtab().reset_tempvars();
    i_result r = globals::cg_expr().translate(*condition);
    if (!r.type || r.type->identifier != globals::boolean_class_code())
        globals::err_hdl().condition_not_boolean();
    ref<i_code> code = globals::optimiz().optimize(r.code);
    ref<i_code> body = st.loop_body ? globals::cg_slist().translate(*st.loop_body) : nullptr;
    ref<i_assert> variant =
            st.loop_variant ? globals::cg_assrt().translate_variant(*st.loop_variant) : nullptr;
    return std::make_shared<i_loop>(from_code, code, body, variant,
                                    globals::cg_alist().translate(st.loop_invariant));
}
