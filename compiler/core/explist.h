// An export list: the client classes of a feature or of a creation clause. Interned by the
// class database, so equal lists are one object and are compared by reference.
#pragma once
#include <cstdint>
#include <vector>

#include "record_codec.h"

class explist : public persistent {
public:
    std::vector<int32_t> classes;  // client class codes, ascending, duplicates kept

    // An empty list of clients (no export clause) exports to every class: the list of ANY.
    void make(std::vector<int32_t> clients);
    // The client is, or inherits from, one of the listed classes.
    bool has_client(int32_t cls) const;

    // A shorter list is smaller; lists of one length compare element by element.
    int compare(const explist &other) const;
    bool operator<(const explist &other) const { return compare(other) < 0; }

    const char *class_name() const override { return "explist"; }
    void write(record_writer &w) const override;
    void read(record_reader &r) override;
};
