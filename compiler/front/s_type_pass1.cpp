// What pass 1 learns from a type: the classes it names, which pass 1 must reach, and whether a
// feature's signature holds a formal generic, an anchor or a BIT size still to be resolved.
#include "flags.h"
#include "globals.h"
#include "npass1.h"
#include "s_type.h"

void s_type::pass1(bool) const { globals::npass1().add_supplier(identifier); }

void s_gctype::pass1(bool in_signature) const {
    globals::npass1().add_supplier(identifier);
    for (const auto &a : actual_generics) a->pass1(in_signature);
}

void s_b_type::pass1(bool in_signature) const {
    s_type::pass1(in_signature);
    if (in_signature) globals::flags().set_bits_signature();
}

void s_g_type::pass1(bool in_signature) const {
    if (in_signature) globals::flags().set_generic_signature();
}

void s_a_type::pass1(bool in_signature) const {
    if (in_signature) globals::flags().set_anchored_signature();
}
