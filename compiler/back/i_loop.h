// A loop with its initialisation, its invariant and variant checks.
#pragma once

#include <vector>

#include "i_assert.h"

class i_loop : public i_code {
public:
    i_loop(ref<i_code> frompart, ref<i_code> condition, ref<i_code> looppart, ref<i_assert> varpart,
           std::vector<ref<i_assert>> invpart)
        : condition(std::move(condition)), frompart(std::move(frompart)), invpart(std::move(invpart)),
          looppart(std::move(looppart)), varpart(std::move(varpart)) {}

    // The condition to go on: the negated exit condition.
    ref<i_code> condition;
    ref<i_code> frompart;
    // Clauses; an entry may be Void (a tag alone).
    std::vector<ref<i_assert>> invpart;
    ref<i_code> looppart;
    // The variant expression, or Void.
    ref<i_assert> varpart;

    void print(int indent) const override;
    // Uses inside the body count as uses inside a loop.
    void collect_attributes() const override;

private:
    void print_invariant(int indent) const;
    void print_variant_start(int indent) const;
    void print_variant_step(int indent) const;
    void print_variant_raise(int indent) const;
};
