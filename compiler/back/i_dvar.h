// A local, an argument, Current, Result or the result slot of a once function.
// Its place code: 16 k + kind (1 INTEGER, 2 CHARACTER, 3 BOOLEAN, 4 REAL,
// 5 object slot, 6 POINTER, 11 argument k, Current being argument 0); the
// negated place of a once slot; any other value prints the entity's name.
#pragma once

#include "i_var.h"

class i_dvar : public i_var {
public:
    static constexpr int32_t current_place = 11;

    i_dvar(int32_t classname, int32_t featurename, i_type type, int32_t local_index)
        : i_var(1000, classname, featurename, type), local_index(local_index) {}

    int32_t local_index;

    void print(int indent) const override;
    void trace_print() const override;
    bool is_simple() const override { return true; }
    bool is_argument() const { return local_index >= 0 && local_index % 16 == 11; }
    bool is_current() const { return local_index == current_place; }
    // Argument number of an argument.
    int32_t argument_number() const { return local_index / 16; }
};

// The node is an i_dvar for Current.
bool is_current_entity(const i_code *code);
