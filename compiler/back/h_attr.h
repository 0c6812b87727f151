// One attribute of the class whose header is written: its final name and type.
// Attributes order by their names' texts, the order of the fields of objects.
#pragma once

#include <cstdint>
#include <string>

#include "s_ref.h"
#include "s_type.h"

class h_attr {
public:
    h_attr(int32_t identifier, ref<s_type> type);

    // Name code of the attribute's final name.
    int32_t identifier;
    ref<s_type> type;

    const std::string &name() const { return name_; }
    // The type code: the class code, for BIT n the bits times 8192 plus BIT_N's code.
    int32_t type_code() const;
    bool is_basic() const;
    bool is_pointer() const;
    bool is_bits() const;
    bool is_expanded() const;
    // An attribute that the collector follows: neither basic nor POINTER.
    bool is_reference() const { return !is_basic() && !is_pointer(); }
    bool is_expanded_or_bit() const { return is_bits() || is_expanded(); }

    // "   ", the padded C type, "E", the name and ";".
    void print_field() const;
    // The line of ECR<n> that gives a new object the attribute's first value.
    void print_default_value() const;

    bool operator<(const h_attr &other) const { return name_ < other.name_; }

private:
    std::string name_;
};
