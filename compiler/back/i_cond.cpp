/*
 * Prints an if instruction as C and passes attribute collection on to the condition and whichever
 * branches exist.
 */
#include "i_cond.h"

#include "globals.h"
#include "printer.h"

void i_cond::collect_attributes() const {
    condition->collect_attributes();
    if (then_part) then_part->collect_attributes();
    if (else_part) else_part->collect_attributes();
}

// The conditional depth tells a retry inside whether it is conditional.
void i_cond::print(int indent) const {
    printer &p = globals::printer();
    p.enter_conditional();
    p.indent(indent);
    p.put_string("if (");
    // The condition starts with no temporaries in use, and its own are released again before the
    // branches.
    p.set_tempvar(0);
    condition->print(0);
    p.set_tempvar(0);
    p.put_line(")");
    p.indent(indent);
    p.put_line("{");
    // The braces are printed even without a then part, so an else always has a block to follow.
    if (then_part) then_part->print(indent + 3);
    p.indent(indent);
    p.put_line("}");
    if (else_part) {
        p.indent(indent);
        p.put_line("else");
        p.indent(indent);
        p.put_line("{");
        else_part->print(indent + 3);
        p.indent(indent);
        p.put_line("}");
    }
    p.leave_conditional();
}
