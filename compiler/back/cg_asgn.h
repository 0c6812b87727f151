// The translator of assignments and assignment attempts; x := x op y becomes
// the compound assignment of C.
#pragma once

#include "i_bin_op.h"
#include "i_var.h"
#include "s_stmnt.h"

class cg_asgn {
public:
    ref<i_code> translate(const s_assign &st, bool reverse) const;
    ref<i_code> make_assignment(const ref<i_code> &source, const ref<i_var> &target, bool runtime) const;
    // source is target op other (target_was_left) or other op target.
    ref<i_code> translate_compound(const ref<i_bin_op> &source, const ref<i_var> &target,
                                   const ref<i_code> &other, bool target_was_left, bool runtime) const;
};
