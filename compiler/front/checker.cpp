// The rules a redeclaration and a join keep, in the order they are checked.
#include "checker.h"

#include "err_hdl.h"
#include "fdesc.h"
#include "fl_fdesc.h"
#include "flat_if.h"
#include "mgrs.h"
#include "str_mgr.h"
#include "type_mgr.h"

::checker &globals::checker() {
    static ::checker *object = nullptr;
    return once(object);
}

// Each broken rule raises, so where several are broken the order of the tests decides which one is
// reported. The signatures come last and are not loaded when an earlier rule fails.
void checker::check_redeclaration(fl_fdesc &f, fl_fdesc &p, flat_if &flat) {
    ::err_hdl &errors = mgrs::err_hdl();
    std::string name = mgrs::str_mgr().text_of(f.final_name);
    if (f.is_deferred() && !p.is_deferred()) errors.vdrd5_effective_to_deferred(name);
    // Reported under the precursor's own name, which can differ from that of f after a rename; the
    // other rules here use the name of f.
    if (p.is_constant()) errors.vdrd6_constant_redeclared(mgrs::str_mgr().text_of(p.final_name));
    if (f.is_constant()) errors.constant_redeclaration_constraint(name);
    if (p.is_attribute() && !f.is_attribute()) errors.vdrd6_attribute_to_routine(name);
    if (f.flags & (fdesc::simple_require_bit | fdesc::simple_ensure_bit)) errors.vdrd3_simple_assertion(name);
    // A deferred precursor needs no redefine clause, since giving it a body is not a redefinition.
    if (!p.is_redefined && !p.is_deferred()) errors.vdrd4_not_in_redefine(name);
    check_signatures(f, p, flat, true);
}

// Unlike a redeclaration, a join tests neither whether j is constant nor the assertion bits of f,
// and it passes false so that expandedness is not compared.
void checker::check_join(fl_fdesc &f, fl_fdesc &j, flat_if &flat) {
    ::err_hdl &errors = mgrs::err_hdl();
    std::string name = mgrs::str_mgr().text_of(f.final_name);
    if (f.is_deferred() && !j.is_deferred()) errors.vdrd5_effective_to_deferred(name);
    if (f.is_constant()) errors.constant_redeclaration_constraint(name);
    if (!j.is_redefined && !j.is_deferred()) errors.vdrd4_not_in_redefine(name);
    if (j.is_attribute() && !f.is_attribute()) errors.vdrd6_attribute_to_routine(name);
    check_signatures(f, j, flat, false);
}

void checker::check_signatures(fl_fdesc &f, fl_fdesc &p, flat_if &flat, bool attribute_rule) {
    ::err_hdl &errors = mgrs::err_hdl();
    std::string name = mgrs::str_mgr().text_of(f.final_name);
    f.load_signature();
    p.load_signature();
    // Both signatures are resolved against the same flat, so that an anchored type means the same
    // on both sides of the comparison.
    if (f.sig_info & sh_fdesc::anchored_signature) f.substitute2_anchors(flat);
    if (p.sig_info & sh_fdesc::anchored_signature) p.substitute2_anchors(flat);
    if (!mgrs::type_mgr().conforms(f.type.get(), p.type.get())) errors.vdrd2_nonconforming_signature(name);
    // Conformance alone would let an attribute change between expanded and reference type, so the
    // two are compared separately.
    if (attribute_rule && f.is_attribute() &&
        mgrs::type_mgr().is_expanded(f.type.get()) != mgrs::type_mgr().is_expanded(p.type.get()))
        errors.vdrd6_expandedness_changed(name);
    size_t n = f.formal_args.size(), m = p.formal_args.size();
    // The loop below indexes the precursor's arguments by the count of f, so unequal counts have
    // to raise before it starts.
    if (m != n) errors.vdrd2_argument_count(name, static_cast<int>(m), static_cast<int>(n));
    // Arguments are tested in the same direction as the result: the type in f conforms to the one
    // in p, so a redeclaration may narrow an argument but not widen it.
    for (size_t i = 0; i < n; i++)
        if (!mgrs::type_mgr().conforms(f.formal_args[i]->type.get(), p.formal_args[i]->type.get()))
            errors.vdrd2_nonconforming_signature(name);
}
