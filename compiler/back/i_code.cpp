/*
 * Supplies the defaults for nodes that print nothing or fold to themselves, and the helpers shared
 * by nodes.
 */
#include "i_code.h"

#include "globals.h"
#include "i_var.h"
#include "printer.h"

void i_code::print(int) const {}

ref<i_code> i_code::optimize() { return shared_from_this(); }

bool i_code::same_variable(const i_code *a, const i_code *b) {
    auto va = dynamic_cast<const i_var *>(a);
    auto vb = dynamic_cast<const i_var *>(b);
    return va != nullptr && vb != nullptr && va->same(*vb);
}

void i_code::print_protected(const i_code &code) {
    printer &p = globals::printer();
    if (code.must_protect()) {
        p.put_string(p.name_of_temp());
        p.put_string(" [");
        // The index is written before new_tempvar advances it: start 2 with one temporary in use
        // gives [3].
        p.put_integer(p.tempstart() + p.tempvar());
        p.put_string("] = ");
        p.new_tempvar();
    }
    code.print(0);
}
