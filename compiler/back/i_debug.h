// A debug instruction: its compound runs while debugging is on for the class or
// for one of its keys.
#pragma once

#include <cstdint>
#include <vector>

#include "i_code.h"

class i_debug : public i_code {
public:
    // Registers every key, whose flag the C file declares.
    i_debug(ref<i_code> code, std::vector<int32_t> labels);

    ref<i_code> code;
    // String codes of the keys.
    std::vector<int32_t> labels;

    void print(int indent) const override;
};
