// A manifest array: a new array object made by the run time from its elements.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "i_code.h"
#include "s_type.h"

class i_t_code : public i_code {
public:
    explicit i_t_code(int32_t count) : i_code(0), count(count), elements(count), etypes(count) {}

    int32_t count;
    // Element i (from 1) at index i - 1, with its static type.
    std::vector<ref<i_code>> elements;
    std::vector<ref<s_type>> etypes;
    ref<s_t_type> tuple_type;
    // The array type the manifest array becomes: the target type its type was
    // last found to conform to, read when it is printed.
    mutable ref<const s_type> type;

    void put(ref<i_code> element, ref<s_type> etype, int32_t i);
    void set_tuple_type(ref<s_t_type> t) { tuple_type = std::move(t); }
    void print(int indent) const override;
    bool must_protect() const override { return true; }
    void collect_attributes() const override;

private:
    // Element i (from 0) converted to the element type of the array it becomes.
    ref<i_code> converted_element(size_t i) const;
};
