/*
 * Prints the Void reference as the fixed C name VOIDREF.
 */
#include "i_void.h"

#include "globals.h"
#include "printer.h"

void i_void::print(int indent) const {
    printer &p = globals::printer();
    p.indent(indent);
    p.put_string("VOIDREF");
}
