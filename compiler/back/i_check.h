// A check instruction: its clauses, tested while checks are monitored.
#pragma once

#include <vector>

#include "i_assert.h"

class i_check : public i_code {
public:
    // Clauses; an entry may be Void (a tag alone).
    std::vector<ref<i_assert>> clauses;

    void add_clause(ref<i_assert> clause) { clauses.push_back(std::move(clause)); }
    void print(int indent) const override;
};
