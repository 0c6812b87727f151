// A statically bound call of a routine: a direct C call E<seed>, a C operator
// for the equality and copy of the basic classes, or an inline array access.
#pragma once

#include "i_call.h"

class i_dcall : public i_call {
public:
    i_dcall(int32_t classname, int32_t featurename, std::vector<ref<i_code>> arguments, i_type type)
        : i_call(1000, classname, featurename, std::move(arguments), type) {}

    void print(int indent) const override;
    bool is_simple() const override { return true; }
    bool must_protect() const override;
    // An operator node when the call is one of a basic class's C operators;
    // otherwise this call. first is the translated target.
    ref<i_code> simplify(const ref<i_code> &first);

private:
    bool prints_inline_access() const;
    void print_inline_access() const;
};
