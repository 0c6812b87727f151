/*
 * Translates place codes into C names, once for use in expressions and once as arguments of the
 * trace call. Both methods split the code into kind and number and share the name tables, which
 * are indexed by kind.
 */
#include "i_dvar.h"

#include "globals.h"
#include "printer.h"
#include "str_mgr.h"

namespace {

// The C names of the kinds 1 to 6: locals and once slots.
const char *const local_names[] = {"", "_i", "_c", "_b", "_r", "_o [", "_p"};
const char *const once_names[] = {"", "Eionce [", "Econce [", "Ebonce [", "Eronce [", "Eoonce [", "Eponce ["};
// Each text ends in a comma because it is a separate argument ahead of the variable.
const char *const letters[] = {"", "\"i\", ", "\"c\", ", "\"b\", ", "\"r\", ", "\"o\", ", "\"p\", "};

bool is_local_kind(int32_t kind) { return kind >= 1 && kind <= 6; }

}  // namespace

// A null node gives false, as dynamic_cast passes null through.
bool is_current_entity(const i_code *code) {
    auto v = dynamic_cast<const i_dvar *>(code);
    return v != nullptr && v->is_current();
}

void i_dvar::print(int indent) const {
    printer &p = globals::printer();
    p.indent(indent);
    // Meaningful only for places from 0 up; a negative one is negated and split again below. Place
    // 37 is kind 5, number 2, and prints _o [2], while -37 prints Eoonce [2].
    int32_t kind = local_index % 16, k = local_index / 16;
    if (local_index < 0) {
        int32_t v = -local_index;
        if (is_local_kind(v % 16)) {
            p.put_string(once_names[v % 16]);
            p.put_integer(v / 16);
            p.put_string("]");
            return;
        }
    } else if (is_local_kind(kind)) {
        p.put_string(local_names[kind]);
        p.put_integer(k);
        if (kind == 5) p.put_string("]");
        return;
    } else if (kind == 11) {
        // Place 27 is 16 + 11 and so prints _a1.
        p.put_string("_a");
        p.put_integer(k);
        return;
    }
    p.put_string(globals::str_mgr().text_of(featurename));
}

void i_dvar::trace_print() const {
    printer &p = globals::printer();
    int32_t v = local_index < 0 ? -local_index : local_index;
    int32_t kind = v % 16;
    // Arguments and entities known by name are traced as an empty string.
    if (!is_local_kind(kind)) {
        p.put_string("\"\"");
        return;
    }
    p.put_string(letters[kind]);
    p.put_string(local_index < 0 ? once_names[kind] : local_names[kind]);
    p.put_integer(v / 16);
    // Once slots are always array elements; among locals only the object slots are.
    if (local_index < 0 || kind == 5) p.put_string("]");
}
