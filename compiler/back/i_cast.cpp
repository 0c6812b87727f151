/*
 * Prints a conversion chosen by whether source and target are basic or array types: a C cast if
 * both are, a boxing or unboxing conversion if one is, otherwise the value or an expanded copy.
 * The protection test repeats this case split without printing, so both must change together.
 */
#include "i_cast.h"

#include "globals.h"
#include "i_void.h"
#include "printer.h"

bool i_cast::makes_object() const {
    int32_t s = source_type.ctype, t = target_type.ctype;
    bool sb = printer::is_basic_or_array(s), tb = printer::is_basic_or_array(t);
    if (s == t || (!sb && !tb)) return expand;
    // Only boxing is left: a basic value received by a reference type becomes an object. Void is
    // excluded because it prints as 0.
    return sb && !tb && printer::is_basic(s) && dynamic_cast<const i_void *>(code.get()) == nullptr;
}

bool i_cast::must_protect() const {
    // The result is then no object reference, whatever the inner code needs.
    if (printer::is_basic(target_type.ctype) || printer::is_pointer(target_type.ctype)) return false;
    return makes_object() || (code && code->must_protect());
}

void i_cast::print(int indent) const {
    printer &p = globals::printer();
    p.indent(indent);
    int32_t s = source_type.ctype, t = target_type.ctype;
    bool sb = printer::is_basic_or_array(s), tb = printer::is_basic_or_array(t);
    bool is_void = dynamic_cast<const i_void *>(code.get()) != nullptr;
    auto expanded_copy = [&] {
        if (expand) {
            p.put_string("RTC11_expand (");
            code->print(0);
            p.put_string(")");
        } else {
            code->print(0);
        }
    };
    if (s == t) {
        expanded_copy();
    } else if (sb && tb) {
        p.put_string("(");
        p.put_ctype(t, false);
        // A cast binds tightly, so an operand below level 15 needs parentheses; otherwise the cast
        // would apply to its first part only.
        if (code->level < 15) {
            p.put_string(") (");
            code->print(0);
            p.put_string(")");
        } else {
            p.put_string(") ");
            code->print(0);
        }
    } else if (sb) {
        // Void is caught before the conversion is written, as there is no value to box.
        if (is_void) {
            p.put_string("0");
            return;
        }
        p.put_conversion(s, false);
        p.put_string(" (");
        code->print(0);
        p.put_string(")");
    } else if (tb) {
        if (is_void) {
            if (!printer::is_array_class(t)) p.put_string("0");
            return;
        }
        p.put_conversion(t, true);
        p.put_string(" (");
        code->print(0);
        p.put_string(")");
    } else {
        expanded_copy();
    }
}
