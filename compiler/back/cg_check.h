// The translator of check instructions.
#pragma once

#include "i_code.h"
#include "s_stmnt.h"

class cg_check {
public:
    // Void when no clause has an expression.
    ref<i_code> translate(const s_check &st) const;
};
