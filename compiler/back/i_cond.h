// An if instruction; elseif parts arrive as nested conditionals in the else part.
#pragma once

#include "i_code.h"

class i_cond : public i_code {
public:
    i_cond(ref<i_code> condition, ref<i_code> then_part, ref<i_code> else_part)
        : condition(std::move(condition)), else_part(std::move(else_part)), then_part(std::move(then_part)) {}

    ref<i_code> condition;
    // Compounds, or Void.
    ref<i_code> else_part;
    ref<i_code> then_part;

    void print(int indent) const override;
    void collect_attributes() const override;
};
