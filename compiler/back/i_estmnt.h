// A call used as an instruction.
#pragma once

#include "i_code.h"

// Wraps an expression whose value is not used; it must not be null, since printing and attribute
// collection both dereference it.
class i_estmnt : public i_code {
public:
    explicit i_estmnt(ref<i_code> expression) : expression(std::move(expression)) {}

    ref<i_code> expression;

    void print(int indent) const override;
    void collect_attributes() const override { expression->collect_attributes(); }
};
