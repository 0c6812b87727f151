// The translator of one assertion clause: the node tests the clause's violation;
// a loop variant is kept as it is.
#pragma once

#include "i_assert.h"
#include "s_stmnt.h"

class cg_assrt {
public:
    // Void for a clause of a tag alone.
    ref<i_assert> translate(const s_label &clause) const;
    ref<i_assert> translate_variant(const s_label &clause) const;
};
