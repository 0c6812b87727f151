// An inspect instruction: a switch on the branch that the class's inspect table
// gives for the value.
#pragma once

#include <cstdint>
#include <vector>

#include "i_code.h"

class i_multi : public i_code {
public:
    i_multi(int32_t table_nr, ref<i_code> iexpr, std::vector<ref<i_code>> cases)
        : cases(std::move(cases)), iexpr(std::move(iexpr)), table_nr(table_nr) {}

    // Case 0 the else part, case k the k-th when part; Void when absent.
    std::vector<ref<i_code>> cases;
    ref<i_code> iexpr;
    int32_t table_nr;

    void print(int indent) const override;
    void collect_attributes() const override;
};
