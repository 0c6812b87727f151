// A compound: statements in order, each with its source line (0 for none).
#pragma once

#include <cstdint>
#include <vector>

#include "i_code.h"

class i_clist : public i_code {
public:
    std::vector<int32_t> lines;
    std::vector<ref<i_code>> statements;

    void add_statement(ref<i_code> statement, int32_t line);
    void print(int indent) const override;
    bool is_a_simple_assignment() const override;
    bool is_a_simple_xcall() const override;
    void collect_attributes() const override;
};
