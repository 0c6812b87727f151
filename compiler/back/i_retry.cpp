#include "i_retry.h"

#include "globals.h"
#include "printer.h"

// A retry outside any conditional ends the rescue clause unconditionally.
void i_retry::print(int indent) const {
    printer &p = globals::printer();
    if (p.inside_conditional() == 0) p.set_has_uncond_retry(true);
    p.indent(indent);
    p.put_line("goto start;");
}
