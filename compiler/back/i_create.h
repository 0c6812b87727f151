// A creation instruction: a new object (or a basic value, a BIT value, an
// expanded object initialised in place) and its creation call.
#pragma once

#include <cstdint>

#include "i_var.h"

class i_create : public i_code {
public:
    // Registers the created class, whose descriptor the C file declares.
    i_create(ref<i_var> target, int32_t classname, ref<i_code> initcode);

    int32_t classname;
    // The creation call, or Void.
    ref<i_code> initcode;
    ref<i_var> target;

    void print(int indent) const override;
    void collect_attributes() const override {
        target->collect_attributes();
        if (initcode) initcode->collect_attributes();
    }
};
