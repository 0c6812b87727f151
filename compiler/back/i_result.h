// What an expression translator hands back: the code and its static type.
#pragma once

#include "i_code.h"
#include "s_type.h"

struct i_result {
    ref<i_code> code;
    ref<s_type> type;
};
