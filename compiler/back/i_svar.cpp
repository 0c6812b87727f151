/*
 * Prints an attribute as a dereference: through an alias when the target is Current and one
 * exists, otherwise through a selector call on the printed target. collect_attributes notes uses
 * in the symbol table that print_alias reads.
 */
#include "i_svar.h"

#include <string>

#include "globals.h"
#include "i_dvar.h"
#include "printer.h"
#include "symtab.h"

// The base test must come first: it compares the node classes, which the static cast relies on.
bool i_svar::same(const i_var &other) const {
    return i_var::same(other) && same_variable(entity.get(), static_cast<const i_svar &>(other).entity.get());
}

void i_svar::print(int indent) const {
    printer &p = globals::printer();
    p.indent(indent);
    if (print_alias(entity.get())) return;
    p.put_string("*V");
    p.put_feature_name(classname, featurename);
    p.put_string("(");
    entity->print(0);
    p.put_string(")");
}

// Only an attribute of Current can be read once in the prolog.
void i_svar::collect_attributes() const {
    if (!is_current_entity(entity.get())) return;
    // Feature 3 of class 5 gives 3 * 8192 + 5, so the text is " = VE24581(_a0);".
    globals::symtab().note_selector_use(
            featurename, " = VE" + std::to_string(int64_t{featurename} * 8192 + classname) + "(_a0);");
}
