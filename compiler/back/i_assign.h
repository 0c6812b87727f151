// An assignment, an assignment attempt, or a copy into an expanded or BIT target.
#pragma once

#include "i_var.h"

class i_assign : public i_code {
public:
    i_assign(ref<i_var> target, ref<i_code> source, bool is_reverse, bool runtime)
        : is_reverse(is_reverse), runtime(runtime), source(std::move(source)), target(std::move(target)) {}

    // An assignment attempt "?=".
    bool is_reverse;
    // The copy needs the run time: the target is expanded or a BIT value.
    bool runtime;
    ref<i_code> source;
    ref<i_var> target;

    void print(int indent) const override;
    // A setter: an argument assigned to an attribute of an argument.
    bool is_a_simple_assignment() const override;
    void collect_attributes() const override {
        source->collect_attributes();
        target->collect_attributes();
    }
};
