/*
 * Prints the clauses inside one "if (EFchk)" block, so a single run-time flag governs them;
 * optimize mode or an empty list prints nothing.
 */
#include "i_check.h"

#include "globals.h"
#include "printer.h"
#include "ulc_env.h"

void i_check::print(int indent) const {
    if (globals::env().optimize || clauses.empty()) return;
    printer &p = globals::printer();
    p.indent(indent);
    p.put_line("if (EFchk)");
    p.indent(indent);
    p.put_line("{");
    for (const auto &clause : clauses)
        if (clause) clause->print_check(indent + 3, "CHECK_INSTRUCTION", false);
    p.indent(indent);
    p.put_line("}");
}
