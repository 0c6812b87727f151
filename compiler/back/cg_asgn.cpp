#include "cg_asgn.h"

#include "caster.h"
#include "cg_expr.h"
#include "class_mgr.h"
#include "err_hdl.h"
#include "cg_creat.h"
#include "globals.h"
#include "i_assign.h"
#include "i_class.h"
#include "i_estmnt.h"
#include "optimiz.h"
#include "symtab.h"
#include "type_mgr.h"

::cg_asgn &globals::cg_asgn() {
    static ::cg_asgn *object = nullptr;
    return once(object);
}

ref<i_code> cg_asgn::translate(const s_assign &st, bool reverse) const {
    err_hdl &errors = globals::err_hdl();
    symtab &table = globals::symtab();
    type_mgr &types = globals::type_mgr();
    errors.set_linenr(st.line_number);
    table.reset_tempvars();
    i_result s = globals::cg_expr().translate(*st.source);
    if (!s.type) errors.assignment_source_untyped();
    bool source_expanded = types.is_expanded(s.type.get());
    ref<i_code> source = globals::optimiz().optimize(s.code);
    ref<s_type> t = cg_creat::target_type(st.target);
    if (!reverse && !types.conforms(s.type.get(), t.get())) errors.vjar_vjrv_assignment_type(st.line_number);
    table.reset_tempvars();
    auto target = std::dynamic_pointer_cast<i_var>(globals::cg_expr().translate_identifier(st.target).code);
    bool target_expanded = types.is_expanded(t.get());
    int32_t target_class = i_type::class_of(t.get());
    bool runtime = (target_expanded || source_expanded) && !class_mgr::is_basic_type(target_class);
    if (reverse) {
        if (target_expanded) errors.vjrv_target_not_reference();
        globals::i_class().add_classdesc(target_class);
        return std::make_shared<i_assign>(target, source, true, runtime);
    }
    if (class_mgr::is_basic_type(i_type::class_of(s.type.get()))) runtime = false;
    i_result c = globals::caster().cast(s.type, t, {source, s.type}, false);
    if (runtime) globals::i_class().add_classdesc(target_class);
    return make_assignment(c.code, target, runtime);
}

ref<i_code> cg_asgn::make_assignment(const ref<i_code> &source, const ref<i_var> &target,
                                     bool runtime) const {
    if (auto op = std::dynamic_pointer_cast<i_bin_op>(source)) {
        if (i_code::same_variable(op->operand1.get(), target.get()))
            return translate_compound(op, target, op->operand2, true, runtime);
        if (i_code::same_variable(op->operand2.get(), target.get()))
            return translate_compound(op, target, op->operand1, false, runtime);
    }
    return std::make_shared<i_assign>(target, source, false, runtime);
}

ref<i_code> cg_asgn::translate_compound(const ref<i_bin_op> &source, const ref<i_var> &target,
                                        const ref<i_code> &other, bool target_was_left, bool runtime) const {
    using g = globals;
    int32_t op = source->op, compound = 0;
    if (op == g::c_plus_code()) compound = g::c_plus_assign_code();
    if (op == g::c_times_code()) compound = g::c_times_assign_code();
    if (op == g::c_bit_and_code()) compound = g::c_and_assign_code();
    if (op == g::c_bit_or_code()) compound = g::c_or_assign_code();
    if (op == g::c_bit_xor_code()) compound = g::c_xor_assign_code();
    if (target_was_left) {
        if (op == g::c_minus_code()) compound = g::c_minus_assign_code();
        if (op == g::c_div_code()) compound = g::c_div_assign_code();
        if (op == g::c_mod_code()) compound = g::c_mod_assign_code();
    }
    if (compound == 0) return std::make_shared<i_assign>(target, source, false, runtime);
    return std::make_shared<i_estmnt>(std::make_shared<i_bin_op>(compound, target, other, source->type, 3));
}
