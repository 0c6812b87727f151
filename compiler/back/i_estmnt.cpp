/*
 * Restarts temporary numbering at 0, then prints the call as a C statement.
 */
#include "i_estmnt.h"

#include "globals.h"
#include "printer.h"

void i_estmnt::print(int indent) const {
    printer &p = globals::printer();
    p.set_tempvar(0);
    expression->print(indent);
    p.put_line(";");
}
