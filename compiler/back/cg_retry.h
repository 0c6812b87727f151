// The translator of retry instructions.
#pragma once

#include "i_code.h"
#include "s_stmnt.h"

class cg_retry {
public:
    ref<i_code> translate(const s_retry &st) const;
};
