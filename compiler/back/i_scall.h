// A dynamically bound call through the function selector FE<seed>.
#pragma once

#include "i_call.h"

class i_scall : public i_call {
public:
    i_scall(ref<i_code> entity, int32_t classname, int32_t featurename, std::vector<ref<i_code>> arguments,
            i_type type)
        : i_call(0, classname, featurename, std::move(arguments), type), entity(std::move(entity)) {}

    // The target expression (also the first element of arguments).
    ref<i_code> entity;

    void print(int indent) const override;
    bool must_protect() const override;
    void collect_attributes() const override;
};
