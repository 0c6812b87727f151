#include "i_scall.h"

#include <string>

#include "globals.h"
#include "i_dcall.h"
#include "i_dvar.h"
#include "printer.h"
#include "symtab.h"

bool i_scall::must_protect() const { return !type.is_basic() && !type.is_pointer(); }

void i_scall::collect_attributes() const {
    i_call::collect_attributes();
    entity->collect_attributes();
    if (is_current_entity(entity.get()))
        globals::symtab().note_selector_use(
                -featurename, " = FE" + std::to_string(int64_t{featurename} * 8192 + classname) + "(_a0);");
}

// A target that is evaluated twice (once to find the routine, once as its
// argument) must be simple. A call's result, and a fresh object such as a string
// constant, are held in a temporary instead: evaluating them twice would call
// twice or leave the first object unprotected.
void i_scall::print(int indent) const {
    printer &p = globals::printer();
    int32_t t = p.tempvar();
    bool simple = entity->is_simple() && !entity->must_protect() &&
            dynamic_cast<const i_dcall *>(entity.get()) == nullptr;
    p.indent(indent);
    const std::string *alias = simple ? globals::symtab().alias_of(-featurename) : nullptr;
    if (alias != nullptr && is_current_entity(entity.get())) {
        p.put_string("(*");
        p.put_string(*alias);
        p.put_string(")(&_mf, ");
        entity->print(0);
    } else if (simple) {
        p.put_string("(*F");
        p.put_feature_name(classname, featurename);
        p.put_string("(");
        entity->print(0);
        p.put_string("))(&_mf, ");
        entity->print(0);
    } else {
        auto temp = [&] {
            p.put_string(p.name_of_temp());
            p.put_string(" [");
            p.put_integer(p.tempstart() + t);
            p.put_string("]");
        };
        p.put_string("((");
        temp();
        p.put_string(" = ");
        p.new_tempvar();
        entity->print(0);
        p.put_string(") , (*F");
        p.put_feature_name(classname, featurename);
        p.put_string("(");
        temp();
        p.put_string(")) (&_mf, ");
        temp();
    }
    for (size_t i = 1; i < arguments.size(); i++) {
        p.put_string(", ");
        print_protected(*arguments[i]);
    }
    p.put_string(simple ? ")" : "))");
}
