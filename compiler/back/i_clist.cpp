/*
 * Keeps a compound as two parallel vectors and passes each query or print on to its statements in
 * order.
 */
#include "i_clist.h"

#include "globals.h"
#include "printer.h"
#include "ulc_env.h"

void i_clist::add_statement(ref<i_code> statement, int32_t line) {
    // Both vectors must grow together, since print pairs statement i with line i.
    statements.push_back(std::move(statement));
    lines.push_back(line);
}

// Each statement starts with no temporaries in use; a line mark records its
// source line for the run time's reports.
void i_clist::print(int indent) const {
    printer &p = globals::printer();
    bool marks = !globals::env().optimize && !p.is_basic_class() && !p.is_external();
    for (size_t i = 0; i < statements.size(); i++) {
        if (marks && lines[i] != 0) {
            p.indent(indent);
            p.put_string("ESLINE(");
            p.put_integer(lines[i]);
            p.put_line(");");
        }
        // Resetting the count lets each statement reuse the temporaries of the one before, whose
        // values are no longer needed.
        p.set_tempvar(0);
        statements[i]->print(indent);
    }
}

bool i_clist::is_a_simple_assignment() const {
    // One statement of another sort makes the answer false; an empty compound counts as simple.
    for (const auto &s : statements)
        if (!s->is_a_simple_assignment()) return false;
    return true;
}

bool i_clist::is_a_simple_xcall() const {
    for (const auto &s : statements)
        if (!s->is_a_simple_xcall()) return false;
    return true;
}

void i_clist::collect_attributes() const {
    for (const auto &s : statements) s->collect_attributes();
}
