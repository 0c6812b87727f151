// The translator of if instructions; an empty then part turns the test round.
#pragma once

#include "i_code.h"
#include "s_stmnt.h"

class cg_cond {
public:
    ref<i_code> translate(const s_cond &st) const;
};
