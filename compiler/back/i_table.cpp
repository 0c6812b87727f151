/*
 * Writes the rows of an inspect table as a static C array of branch number, lower bound and upper
 * bound. Printing keeps the present order of the entries, so a caller that needs ordered rows
 * sorts first.
 */
#include "i_table.h"

#include <cstddef>

#include "globals.h"
#include "heap_sort.h"
#include "printer.h"

void i_table::sort() {
    heap_sort(entries, [](const i_entry &a, const i_entry &b) { return a > b; });
}

void i_table::print(int32_t t) const {
    printer &p = globals::printer();
    p.put_string("static ETABLE     TAB");
    p.put_integer(t);
    p.put_line("[] = {");
    p.new_line();
    for (size_t i = 0; i < entries.size(); i++) {
        p.put_string("   {(INTEGER) ");
        p.put_integer(entries[i].codenr);
        p.put_string(", (INTEGER) ");
        p.put_integer(entries[i].lower);
        p.put_string(", (INTEGER) ");
        p.put_integer(entries[i].upper);
        p.put_string("}");
        // The comma separates rows, so the last one has none; an empty table prints no row at all.
        if (i + 1 < entries.size()) p.put_string(",");
        p.new_line();
    }
    p.new_line();
    p.put_line("};");
    p.new_line();
}
