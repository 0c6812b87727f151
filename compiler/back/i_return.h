// The epilogue of a routine: postcondition and invariant calls, trace, frame
// release and the return of the result.
#pragma once

#include "i_var.h"

class i_return : public i_code {
public:
    explicit i_return(ref<i_var> value) : value(std::move(value)) {}

    // The Result entity, Void for a procedure.
    ref<i_var> value;

    void print(int indent) const override;
    bool is_a_simple_assignment() const override { return !value; }
};

// "_a0" to "_a" n - 1, separated by ", ".
void print_argument_names(int32_t first, int32_t last);
// The class invariant's check on exit of the routine being printed.
void print_exit_invariant_check();
