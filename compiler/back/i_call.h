// The base of the call nodes: the target first, then the actual arguments.
#pragma once

#include <vector>

#include "i_code.h"
#include "i_type.h"

class i_call : public i_code {
public:
    i_call(int level, int32_t classname, int32_t featurename, std::vector<ref<i_code>> arguments, i_type type)
        : i_code(level), arguments(std::move(arguments)), classname(classname), featurename(featurename),
          type(type) {}

    // Empty when there are none.
    std::vector<ref<i_code>> arguments;
    int32_t classname;
    int32_t featurename;
    // Type code 0 for a procedure.
    i_type type;

    void collect_attributes() const override;
};
