// A manifest constant: value is the name code of its text (the digits of a
// number, the character itself, "true" or "false", a string's characters, the
// digits of a BIT constant).
#pragma once

#include <cstdint>
#include <string>

#include "i_code.h"
#include "i_type.h"

class i_const : public i_code {
public:
    i_const(int32_t value, i_type type) : i_code(1000), type(type), value(value) {}

    // A STRING constant passed as a POINTER to its characters.
    bool elsp = false;
    i_type type;
    int32_t value;

    void set_elsp() { elsp = true; }
    void print(int indent) const override;
    bool is_simple() const override { return true; }
    const i_const *as_constant() const override { return this; }
    // A STRING or BIT constant makes a new object each time it is evaluated.
    bool must_protect() const override;

    // The constant is of the basic class with this class code.
    static const i_const *of_class(const ref<i_code> &code, int32_t class_code);

private:
    void print_character(const std::string &t) const;
    void print_string(const std::string &t) const;
};
