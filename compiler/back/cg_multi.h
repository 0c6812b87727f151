// The translator of inspect instructions: one branch per choice and the class's
// table of choices, checked for constants of the right type and for overlaps.
#pragma once

#include "i_code.h"
#include "s_stmnt.h"

class cg_multi {
public:
    ref<i_code> translate(const s_multi &st) const;
};
