// An attribute read at its fixed place in the object.
#pragma once

#include "i_var.h"

class i_dsvar : public i_var {
public:
    i_dsvar(ref<i_code> entity, int32_t classname, int32_t featurename, i_type type)
        : i_var(16, classname, featurename, type), entity(std::move(entity)) {}

    // The expression whose attribute is read.
    ref<i_code> entity;

    void print(int indent) const override;
    bool same(const i_var &other) const override;
    bool is_simple() const override { return true; }
    bool is_on_argument() const;
};
