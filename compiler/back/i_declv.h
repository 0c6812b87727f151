// One attribute selector VE<seed> that a class's C file declares.
#pragma once

#include <cstdint>

struct i_declv {
    int32_t classname = 0;
    int32_t featurename = 0;
    int32_t type = 0;
};
