// The translator of creation instructions, with the rules of creation types
// and creation calls.
#pragma once

#include <cstdint>

#include "i_code.h"
#include "s_stmnt.h"

class cg_creat {
public:
    ref<i_code> translate(const s_create &st) const;
    // The type of the target of a creation or an assignment: a local, Result or an
    // attribute of the class; anything else is reported.
    static ref<s_type> target_type(int32_t name);
};
