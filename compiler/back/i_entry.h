// One row of an inspect table: the branch that the range lower..upper selects.
// Rows are ordered by lower alone.
#pragma once

#include <cstdint>

struct i_entry {
    int32_t codenr = 0;
    int32_t lower = 0;
    int32_t upper = 0;

    bool operator>(const i_entry &other) const { return lower > other.lower; }
};
