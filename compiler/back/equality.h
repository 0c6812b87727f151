// The "=" and "/=" operators: reference equality, equality of basic values as C
// operators, and the field-by-field comparison where a side is an expanded object.
#pragma once

#include "i_result.h"
#include "s_expr.h"

class equality {
public:
    // A call record of "_i=" or "_i/=".
    i_result translate(const s_d_expr &e) const;
};
