// The table of a class's constants, by name code. Interned by the class database, so equal
// tables are one object and are compared by reference.
#pragma once
#include <cstdint>
#include <map>
#include <memory>

#include "record_codec.h"

class fdesc;

class conlist : public persistent {
public:
    using table = std::map<int32_t, std::shared_ptr<fdesc>>;
    table features;

    void make(table constants) { features = std::move(constants); }
    // The constant's descriptor; null when the class has no constant of that name.
    std::shared_ptr<fdesc> item(int32_t name) const;

    // A table with fewer entries is smaller; tables of one size compare their first pair
    // that differs: by key, or by the fdesc order for equal keys.
    int compare(const conlist &other) const;
    bool operator<(const conlist &other) const { return compare(other) < 0; }

    const char *class_name() const override { return "conlist"; }
    void write(record_writer &w) const override;
    void read(record_reader &r) override;
};
