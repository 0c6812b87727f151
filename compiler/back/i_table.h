// One inspect table of a class, printed as TAB<t>: rows of branch number and range.
#pragma once

#include <cstdint>
#include <vector>

#include "i_entry.h"

class i_table {
public:
    std::vector<i_entry> entries;

    void add_entry(i_entry e) { entries.push_back(e); }
    // Ascending by lower bound.
    void sort();
    void print(int32_t t) const;
};
