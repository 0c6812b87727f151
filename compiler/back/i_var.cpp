/*
 * Gives variable nodes their shared identity test and their shared shortcut for cached attributes
 * of Current.
 */
#include "i_var.h"

#include <typeinfo>

#include "globals.h"
#include "i_dvar.h"
#include "printer.h"
#include "symtab.h"

bool i_var::same(const i_var &other) const {
    return classname == other.classname && featurename == other.featurename && typeid(*this) == typeid(other);
}

bool i_var::print_alias(const i_code *entity) const {
    const std::string *alias = globals::symtab().alias_of(featurename);
    // Aliases are looked up by feature alone, so the target is checked too. Nothing has been
    // printed on false, leaving the caller free to write its own form.
    if (alias == nullptr || !is_current_entity(entity)) return false;
    printer &p = globals::printer();
    p.put_string("(*");
    p.put_string(*alias);
    p.put_string(")");
    return true;
}
