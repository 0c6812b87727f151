// The translator of loops: the node holds the condition to go on looping.
#pragma once

#include "i_code.h"
#include "s_stmnt.h"

class cg_loop {
public:
    ref<i_code> translate(const s_loop &st) const;
};
