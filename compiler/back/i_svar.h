// An attribute reached through its attribute selector VE<seed>.
#pragma once

#include "i_var.h"

// Two such nodes are the same variable when class, feature and target all agree, so one attribute
// of two different objects stays distinct.
class i_svar : public i_var {
public:
    i_svar(ref<i_code> entity, int32_t classname, int32_t featurename, i_type type)
        : i_var(0, classname, featurename, type), entity(std::move(entity)) {}

    ref<i_code> entity;

    void print(int indent) const override;
    bool same(const i_var &other) const override;
    void collect_attributes() const override;
};
