/*
 * Reduces a syntax type to one integer code and an expanded flag, then answers questions about
 * that code through the printer. The remainder modulo 8192 is the class code, which leaves the
 * higher part free for a bit count.
 */
#include "i_type.h"

#include "globals.h"
#include "printer.h"
#include "s_type.h"
#include "type_mgr.h"

i_type i_type::make(const s_type *t) {
    if (t == nullptr) return i_type();
    if (auto g = type_cast<s_g_type>(t)) return make(g->constraint.get());
    // With 10 bits and a class code of 7 the type code is 10 * 8192 + 7 = 81927, from which
    // class_code gets 7 back.
    if (auto b = type_cast<s_b_type>(t))
        return i_type(b->bits() * 8192 + t->identifier % 8192, globals::type_mgr().is_expanded(t));
    return i_type(t->identifier, globals::type_mgr().is_expanded(t));
}

int32_t i_type::class_of(const s_type *t) {
    // Constraints are followed until a type that is not a formal generic; a missing one gives 0.
    if (auto g = type_cast<s_g_type>(t)) return g->constraint ? class_of(g->constraint.get()) : 0;
    return t ? t->identifier % 8192 : 0;
}

int32_t i_type::class_code() const { return ctype % 8192; }

void i_type::print(bool padded) const { globals::printer().put_ctype(ctype, padded); }

void i_type::print_ep(bool padded) const { globals::printer().put_ep_macro(ctype, padded); }

int32_t i_type::bit_size() const { return printer::bit_size(ctype); }

bool i_type::is_basic() const { return printer::is_basic(ctype); }

bool i_type::is_pointer() const { return printer::is_pointer(ctype); }

bool i_type::is_array() const { return printer::is_array_class(ctype); }
