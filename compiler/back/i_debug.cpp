/*
 * Prints a debug compound as a C block guarded by the run-time flags, and registers its keys on
 * construction so that those flags get declared.
 */
#include "i_debug.h"

#include "globals.h"
#include "i_class.h"
#include "printer.h"
#include "ulc_env.h"

i_debug::i_debug(ref<i_code> code, std::vector<int32_t> labels)
    : code(std::move(code)), labels(std::move(labels)) {
    // Reads the member, because the parameter of the same name has been moved from.
    for (int32_t k : this->labels) globals::i_class().add_debug_key(k);
}

void i_debug::print(int indent) const {
    if (globals::env().optimize || !code) return;
    printer &p = globals::printer();
    p.indent(indent);
    // Keys 12 and 15 give if (EFdb || (EFDB_12 || EFDB_15)); without keys only EFdb is tested.
    p.put_string("if (EFdb");
    if (!labels.empty()) {
        p.put_string(" || (");
        for (size_t i = 0; i < labels.size(); i++) {
            if (i > 0) p.put_string(" || ");
            p.put_string("EFDB_");
            p.put_integer(labels[i]);
        }
        p.put_string(")");
    }
    p.put_line(")");
    p.indent(indent);
    p.put_line("{");
    code->print(indent + 3);
    p.indent(indent);
    p.put_line("}");
}
