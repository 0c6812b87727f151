// A C operator of one operand: minus, or the negation "!", which folding
// pushes inwards through comparisons and De Morgan's rules.
#pragma once

#include <cstdint>

#include "i_code.h"
#include "i_type.h"

class i_un_op : public i_code {
public:
    i_un_op(int32_t op, ref<i_code> operand, i_type type, int level)
        : i_code(level), operand(std::move(operand)), op(op), type(type) {}

    ref<i_code> operand;
    // Name code of the operator's C text.
    int32_t op;
    i_type type;

    void print(int indent) const override;
    ref<i_code> optimize() override;
    bool is_simple() const override { return true; }
    void collect_attributes() const override { operand->collect_attributes(); }

private:
    ref<i_code> fold_boolean();
    ref<i_code> fold_number();
};
