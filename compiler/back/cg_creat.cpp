#include "cg_creat.h"

#include "cg_expr.h"
#include "class_mgr.h"
#include "err_hdl.h"
#include "fl_fdesc.h"
#include "globals.h"
#include "i_create.h"
#include "i_type.h"
#include "str_mgr.h"
#include "symtab.h"
#include "type_mgr.h"

::cg_creat &globals::cg_creat() {
    static ::cg_creat *object = nullptr;
    return once(object);
}

ref<s_type> cg_creat::target_type(int32_t name) {
    symtab &table = globals::symtab();
    if (ref<s_type> t = table.local_type(name)) return t;
    ref<fl_fdesc> fd = table.target_feature(name);
    if (!fd || !fd->is_attribute() || !fd->type) globals::err_hdl().vjrv_vjar_invalid_target();
    return fd->type;
}

ref<i_code> cg_creat::translate(const s_create &st) const {
    err_hdl &errors = globals::err_hdl();
    symtab &table = globals::symtab();
    type_mgr &types = globals::type_mgr();
    class_mgr &classes = globals::class_mgr();
    errors.set_linenr(st.line_number);
    table.set_not_leaf();
    ref<s_type> entity_type = target_type(st.target);

    ref<s_type> ct = st.type ? st.type : entity_type;
    if (st.type && !types.valid_declaration(st.type.get()))
        errors.vtug_vtcg_invalid_declaration(
                st.line_number, st.target, [](int32_t code) { return globals::str_mgr().text_of(code); });
    if (st.type && types.is_expanded(st.type.get())) errors.vgcc3_creation_type_nonconforming();
    if (type_cast<s_g_type>(ct.get())) errors.vgcc1_formal_generic_creation();
    if (type_cast<s_a_type>(ct.get())) errors.vgcc3_creation_type_nonconforming();
    if (!types.conforms(ct.get(), entity_type.get())) errors.vgcc3_creation_type_nonconforming();
    int32_t c = ct->identifier % 8192;
    if (c == globals::none_class_code()) errors.vgcc_none_creation_type();
    if (classes.deferred_status(c)) errors.vgcc2_deferred_creation_type();

    table.reset_tempvars();
    auto target = std::dynamic_pointer_cast<i_var>(globals::cg_expr().translate_identifier(st.target).code);
    int32_t base = classes.base_class(c);
    bool has_procs = classes.has_creation_procs(c) || classes.has_creation_procs(base);
    ref<i_code> init_code;
    if (!st.initcall) {
        if (has_procs) errors.vgcc4_creation_call_missing(globals::str_mgr().text_of(base));
    } else {
        auto call = std::dynamic_pointer_cast<s_d_expr>(st.initcall);
        if (!call) errors.vgcc4_no_creation_procs(globals::str_mgr().text_of(base));
        if (!classes.is_creation_proc(c, call->feature_part) &&
            !classes.is_creation_proc(base, call->feature_part))
            errors.vgcc6_not_creation_proc(globals::str_mgr().text_of(call->feature_part));
        table.reset_tempvars();
        table.set_check_cr(true);
        table.set_crtype(ct);
        init_code = globals::cg_expr().translate(*call).code;
        table.set_crtype(nullptr);
        table.set_check_cr(false);
        if (!has_procs) errors.vgcc4_no_creation_procs(globals::str_mgr().text_of(base));
    }
    classes.add_cr_supplier(table.classname, c);
    return std::make_shared<i_create>(target, c, init_code);
}
