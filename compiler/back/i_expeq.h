// Object equality ("=" or "/=" where a side is expanded): the run time compares
// the two objects field by field.
#pragma once

#include "i_code.h"

class i_expeq : public i_code {
public:
    i_expeq(ref<i_code> left, ref<i_code> right, bool is_equality)
        : i_code(0), is_equality(is_equality), left(std::move(left)), right(std::move(right)) {}

    bool is_equality;
    ref<i_code> left;
    ref<i_code> right;

    void print(int indent) const override;
    void collect_attributes() const override {
        left->collect_attributes();
        right->collect_attributes();
    }
};
