// The address of a feature ($f).
#pragma once

#include <cstdint>

#include "i_code.h"

class i_acode : public i_code {
public:
    i_acode(int32_t classname, int32_t featurename, bool is_attribute, bool must_select)
        : i_code(0), classname(classname), featurename(featurename), is_attribute(is_attribute),
          must_select(must_select) {}

    int32_t classname;
    int32_t featurename;
    bool is_attribute;
    // The address is taken through a selector.
    bool must_select;

    void print(int indent) const override;
};
