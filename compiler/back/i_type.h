// The C view of a type: its type code (class code, or bits * 8192 plus the code
// of bit_n for a BIT type; 0 for no type) and whether it is expanded. A formal
// generic has the view of its constraint.
#pragma once

#include <cstdint>

struct s_type;

class i_type {
public:
    i_type() = default;
    explicit i_type(int32_t ctype, bool is_expanded = false) : ctype(ctype), is_expanded(is_expanded) {}
    // The C view of a syntax type; a Void type gives the type of no value.
    static i_type make(const s_type *t);
    // The class code of a declared type: of its constraint for a formal generic.
    static int32_t class_of(const s_type *t);

    int32_t ctype = 0;
    bool is_expanded = false;

    // The class code of the type: the type code modulo 8192.
    int32_t class_code() const;
    void print(bool padded) const;
    void print_ep(bool padded) const;
    // Number of bits of a BIT type, -1 for any other.
    int32_t bit_size() const;
    bool is_bits() const { return bit_size() >= 0; }
    bool is_basic() const;
    bool is_pointer() const;
    bool is_array() const;
    bool is_basic_or_array() const { return is_basic() || is_array(); }
};
