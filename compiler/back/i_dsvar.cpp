/*
 * Prints an attribute read as a cast of the object followed by a member access, such as
 * EA5(_a1)->E and the attribute's name, unless an alias already stands for the object's attribute
 * owner.
 */
#include "i_dsvar.h"

#include <typeinfo>

#include "globals.h"
#include "i_dvar.h"
#include "inl_mgr.h"
#include "printer.h"
#include "str_mgr.h"
#include "symtab.h"
#include "ulc_env.h"

bool i_dsvar::same(const i_var &other) const {
    // The base comparison must come first: the cast relies on it having turned away other kinds of
    // node.
    return i_var::same(other) &&
            same_variable(entity.get(), static_cast<const i_dsvar &>(other).entity.get());
}

bool i_dsvar::is_on_argument() const {
    auto v = dynamic_cast<const i_dvar *>(entity.get());
    return v != nullptr && v->is_argument();
}

void i_dsvar::print(int indent) const {
    printer &p = globals::printer();
    p.indent(indent);
    if (print_alias(entity.get())) return;
    std::string name = globals::str_mgr().text_of(featurename);
    p.put_string("EA");
    p.put_integer(classname);
    p.put_string("(");
    entity->print(0);
    p.put_string(")->E");
    p.put_string(name);
    // Reported only in finish mode, with the argument's number; is_on_argument has already proved
    // the cast valid.
    if (globals::env().finish_mode && is_on_argument())
        globals::inl_mgr().put_arg_attribute(classname,
                                             static_cast<const i_dvar &>(*entity).argument_number(), name);
}
