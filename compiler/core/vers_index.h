// What the versions database tells before its tables are needed: whether reselect is pending,
// which classes have versions sets and the applicable versions. Stored beside the manager's own record, so that a run which
// needs no set (nothing changed) reads these few bytes instead of every set.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "record_codec.h"

class vers_index : public persistent {
public:
    // The index's key in the versions file, beside the manager's record at key 1.
    static constexpr int32_t key = 2;

    std::map<int32_t, int32_t> app_version;  // as the manager's table
    std::vector<int32_t> classes;  // ascending: each class with at least one versions set
    bool reselect_pending = false;

    // The index stored in the versions file at path; an empty one when there is no file.
    static vers_index stored(const std::string &path);
    bool has_sets(int32_t cls) const;

    const char *class_name() const override { return "vers_index"; }
    void write(record_writer &w) const override;
    void read(record_reader &r) override;
};

// The applicable versions in their stored form, the manager's and its index's: pairs ascending by seed.
void write_app_versions(record_writer &w, const std::map<int32_t, int32_t> &table);
void read_app_versions(record_reader &r, std::map<int32_t, int32_t> &table);
