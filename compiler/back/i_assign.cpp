/*
 * Prints an assignment either as a plain C "=" or, for an attempt or a run-time copy, as a call
 * that also gets the target's descriptor and a converted source.
 */
#include "i_assign.h"

#include "globals.h"
#include "i_call.h"
#include "i_dsvar.h"
#include "i_dvar.h"
#include "inl_mgr.h"
#include "printer.h"
#include "str_mgr.h"
#include "ulc_env.h"

bool i_assign::is_a_simple_assignment() const {
    if (is_reverse || runtime) return false;
    auto s = dynamic_cast<const i_dvar *>(source.get());
    auto t = dynamic_cast<const i_dsvar *>(target.get());
    return s != nullptr && s->is_argument() && t != nullptr && t->is_on_argument();
}

namespace {

// The type code of a call or variable; 0 for any other source.
int32_t source_type_code(const i_code &source) {
    // A procedure call also yields 0 here, since its type code is 0.
    if (auto v = dynamic_cast<const i_var *>(&source)) return v->type.ctype;
    if (auto c = dynamic_cast<const i_call *>(&source)) return c->type.ctype;
    return 0;
}

}  // namespace

void i_assign::print(int indent) const {
    printer &p = globals::printer();
    p.set_tempvar(0);
    p.indent(indent);
    if (!is_reverse && !runtime) {
        target->print(0);
        p.put_string(" = ");
        // The inline macros are told of the assignment between the printing of target and source.
        // An argument is passed on as its local_index / 16, so index 32 arrives as 2.
        if (globals::env().finish_mode) {
            inl_mgr &inline_macros = globals::inl_mgr();
            inline_macros.put_assign();
            if (auto v = dynamic_cast<const i_dvar *>(source.get()))
                inline_macros.put_argument(v->local_index / 16);
            inline_macros.put_end_statement();
        }
        source->print(0);
        p.put_line(";");
        return;
    }
    target->print(0);
    p.set_tempvar(0);
    p.put_string(is_reverse ? " = RTC11_reverse_assign (&" : " = RTC11_assign (&");
    const i_type &t = target->type;
    // The descriptor is that of the target's declared type, and its prefix depends on whether the
    // target holds a value or a reference.
    p.put_string(t.is_expanded || t.is_bits() ? "EECD_" : "ECD_");
    p.put_string(globals::str_mgr().text_of(t.class_code()));
    p.put_string(", (");
    // Without a type code there is no conversion to choose, so the source is printed bare.
    if (int32_t s = source_type_code(*source); s != 0) {
        p.put_conversion(s, false);
        p.put_string("(");
        source->print(0);
        p.put_string(")");
    } else {
        source->print(0);
    }
    p.put_line("));");
    p.set_tempvar(0);
}
