// What the version queries ask of a class's features: for each feature its flags and last
// redefinition. Kept for every class in one record beside the features parts, so that the
// reselection of versions after pass 2 answers them without decoding any features part.
#pragma once
#include <cstdint>
#include <vector>

#include "record_codec.h"

struct feature_fact {
    int32_t name = 0;
    int32_t flags = 0;
    int32_t last_redefinition = 0;
    bool operator==(const feature_fact &) const = default;
};

struct cl_facts : public persistent {
    // Index c holds the facts of class code c, ascending by name; empty for a class without features.
    std::vector<std::vector<feature_fact>> by_class;

    // The fact of the class's feature; null when it has none.
    const feature_fact *find(int32_t cls, int32_t name) const;

    const char *class_name() const override { return "cl_facts"; }
    void write(record_writer &w) const override;
    void read(record_reader &r) override;
};
