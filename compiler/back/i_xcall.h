// The body of an external routine: the call of its C function with the collector
// held off, then its postcondition, invariant and trace.
#pragma once

#include <cstdint>

#include "i_code.h"
#include "s_type.h"

class i_xcall : public i_code {
public:
    i_xcall(int32_t aliasname, int32_t langname, int32_t arguments, bool procedure, const s_type *type)
        : aliasname(aliasname), arguments(arguments), langname(langname), procedure(procedure),
          typecode(type != nullptr ? type->identifier : 0) {}

    // Name code of the C function called.
    int32_t aliasname;
    // Number of formal arguments, Current not counted.
    int32_t arguments;
    // Name code of the language of the external clause.
    int32_t langname;
    bool procedure;
    // Type code of the result, 0 for a procedure.
    int32_t typecode;

    void print(int indent) const override;
    bool is_a_simple_xcall() const override { return procedure; }
    // The language is C: the function does not receive Current.
    bool is_c_language() const;
};
