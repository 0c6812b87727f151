// The translator of debug instructions.
#pragma once

#include "i_code.h"
#include "s_stmnt.h"

class cg_debug {
public:
    // Void for a debug instruction without instructions.
    ref<i_code> translate(const s_debug &st) const;
};
