// A C operator of two operands, made from a call of a basic class's operator
// feature, by folding, or as a compound assignment; folds constant operands.
#pragma once

#include <cstdint>

#include "i_code.h"
#include "i_type.h"
#include "s_type.h"

class i_bin_op : public i_code {
public:
    i_bin_op(int32_t op, ref<i_code> operand1, ref<i_code> operand2, i_type type, int level)
        : i_code(level), operand1(std::move(operand1)), operand2(std::move(operand2)), op(op), type(type) {}

    ref<i_code> operand1;
    ref<i_code> operand2;
    // Name code of the operator's C text.
    int32_t op;
    i_type type;

    void print(int indent) const override;
    ref<i_code> optimize() override;
    bool is_simple() const override { return true; }
    void collect_attributes() const override;

    // The type of BOOLEAN, shared for the whole run.
    static const ref<s_type> &boolean_type();
    static i_type boolean_itype();
    static ref<i_code> boolean_constant(bool b);
    ref<i_code> no_folding() { return shared_from_this(); }
    // An INTEGER quotient or remainder whose divisor may be -1: C's operator traps on the
    // smallest INTEGER divided by -1, so it is printed as a call of the wrapping helper.
    bool is_wrapping_division() const;

private:
    ref<i_code> fold_boolean();
    ref<i_code> fold_integer();
    ref<i_code> fold_real();
    ref<i_code> fold_character();
};
