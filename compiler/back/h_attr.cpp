/*
 * Describes one attribute and prints the two C lines that depend on its type: the struct field and
 * the assignment of its first value. Both go to the shared printer, into whatever file the caller
 * has open.
 */
#include "h_attr.h"

#include "globals.h"
#include "printer.h"
#include "str_mgr.h"
#include "type_mgr.h"

h_attr::h_attr(int32_t identifier, ref<s_type> type)
    : identifier(identifier), type(std::move(type)), name_(globals::str_mgr().text_of(identifier)) {}

int32_t h_attr::type_code() const {
    // The size is kept in the code, so BIT types of different sizes get different codes: BIT 16
    // gives 16 * 8192 = 131072 plus the identifier. print_default_value gets the size back through
    // printer::bit_size. An attribute without a type yields 0.
    if (auto b = type_cast<s_b_type>(type.get())) return b->bits() * 8192 + b->identifier;
    return type ? type->identifier : 0;
}

bool h_attr::is_basic() const { return printer::is_basic(type_code()); }

bool h_attr::is_pointer() const { return printer::is_pointer(type_code()); }

bool h_attr::is_bits() const { return type_cast<s_b_type>(type.get()) != nullptr; }

bool h_attr::is_expanded() const { return type && globals::type_mgr().is_expanded(type.get()); }

void h_attr::print_field() const {
    printer &p = globals::printer();
    p.put_string("   ");
    p.put_ctype(type_code(), true);
    p.put_string("E");
    p.put_string(name_);
    p.put_line(";");
}

void h_attr::print_default_value() const {
    printer &p = globals::printer();
    p.put_string("    obj->E");
    p.put_string(name_);
    p.put_string(" = ");
    if (is_bits()) {
        p.put_string("RTC3_make ((INTEGER) ");
        p.put_integer(printer::bit_size(type_code()));
        p.put_line(");");
    } else if (is_expanded()) {
        p.put_string("RTMM_create (&EECD_");
        p.put_string(globals::str_mgr().text_of(type->identifier));
        p.put_line(");");
    } else if (is_pointer()) {
        p.put_line("(POINTER) 0;");
    } else {
        p.put_line("VOIDREF;");
    }
}
