// Conversions where a basic value or an expanded object meets the type that
// receives it: C casts between basic types, boxing and unboxing, expanded copies.
#pragma once

#include "i_result.h"

class caster {
public:
    // The value of type source converted for a receiver of type target; with
    // expand, an expanded object is copied into a new one.
    i_result cast(const ref<s_type> &source, const ref<s_type> &target, i_result value, bool expand) const;
    // The value is a fresh reference that a collector-visible temporary must hold
    // while the enclosing call is evaluated.
    bool needs_cast(const i_result &value) const { return value.code && value.code->must_protect(); }
};
