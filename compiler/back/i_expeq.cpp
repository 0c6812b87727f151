#include "i_expeq.h"

#include "globals.h"
#include "printer.h"

// Either operand may be evaluated first, so a fresh object on either side is held
// in a temporary while the other side is evaluated.
void i_expeq::print(int indent) const {
    printer &p = globals::printer();
    p.indent(indent);
    p.put_string(is_equality ? "(RTC11_is_equal ((" : "(!RTC11_is_equal ((");
    print_protected(*left);
    p.put_string("), (");
    print_protected(*right);
    p.put_string(")))");
}
