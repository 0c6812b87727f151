// The translator of assertion lists: preconditions, postconditions, invariants.
// Its reports are not caught: they end pass 3.
#pragma once

#include <vector>

#include "i_assert.h"
#include "s_stmnt.h"

class cg_alist {
public:
    // Empty when no clause has an expression.
    std::vector<ref<i_assert>> translate(const ref_list<s_label> &list) const;
};
