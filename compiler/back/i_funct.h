// A function of the class's C file: what every routine in intermediate form
// carries, its C declaration.
#pragma once

#include "i_declf.h"

class i_funct {
public:
    // The routine's class, name, result type and argument types (Current's first).
    i_declf declaration{0, 0, 0};
};
