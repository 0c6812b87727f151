/*
 * Prints an inspect as a C switch over the result of a run-time table lookup, so the case labels
 * are positions in cases rather than the inspected values. Ranges thus cost no extra labels, and
 * the order of cases must agree with the branch numbers in the table.
 */
#include "i_multi.h"

#include <cstdio>

#include "globals.h"
#include "i_assert.h"
#include "printer.h"

void i_multi::collect_attributes() const {
    for (const auto &c : cases)
        if (c) c->collect_attributes();
    iexpr->collect_attributes();
}

// The table gives 0 for a value that no when part holds: case 0 is the else part,
// and without one it raises.
void i_multi::print(int indent) const {
    printer &p = globals::printer();
    p.indent(indent);
    p.put_string("switch ((int) RTC11_inspect (TAB");
    p.put_integer(table_nr);
    p.put_string(", (INTEGER) ");
    // Entry 0 is not a when part: four entries pass 3.
    p.put_integer(static_cast<long>(cases.size()) - 1);
    p.put_string(",(INTEGER) (");
    p.set_tempvar(0);
    iexpr->print(0);
    p.set_tempvar(0);
    p.put_line(")))");
    p.indent(indent);
    p.put_line("{");
    for (size_t i = 0; i < cases.size(); i++) {
        char label[16];
        std::snprintf(label, sizeof label, "%4zu", i);
        p.indent(indent + 3);
        p.put_string("case ");
        p.put_string(label);
        p.put_line(" :");
        // An empty when part prints nothing but its break, whereas a missing else part raises.
        if (cases[i]) {
            cases[i]->print(indent + 12);
        } else if (i == 0) {
            p.indent(indent + 12);
            p.put_raise(p.cname(), p.fname(), "", "INVALID_INSPECT_VALUE", exception_object());
        }
        p.indent(indent + 12);
        p.put_line("break;");
    }
    p.indent(indent);
    p.put_line("}");
}
