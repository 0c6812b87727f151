// The stored index of the versions database.
#include "vers_index.h"

#include <algorithm>

#include "object_file.h"
#include "rt_bridge.h"

static persistent_class<vers_index> registered("vers_index", "app_version classes reselect_pending");

vers_index vers_index::stored(const std::string &path) {
    if (!rt_bridge::file_exists(path)) return {};
    object_file f(path);
    // A record of another type casts to null and is then reported as missing too.
    auto index = std::dynamic_pointer_cast<vers_index>(f.item(key));
    f.close();
    // Every save of the manager puts the index: a file without it is not one a save left.
    if (!index) throw damaged_record(path + ": the versions index is missing");
    return *index;
}

// The search works only on ascending classes; index() of the manager sorts them and read refuses
// any other order.
bool vers_index::has_sets(int32_t cls) const { return std::binary_search(classes.begin(), classes.end(), cls); }

// read takes the fields back in this same order, so the two must change together.
void vers_index::write(record_writer &w) const {
    write_app_versions(w, app_version);
    w.integers(classes);
    w.boolean(reselect_pending);
}

void vers_index::read(record_reader &r) {
    read_app_versions(r, app_version);
    classes = r.integers();
    // Zero, negative and repeated codes are refused as well as descending ones: 3, 7, 7 throws at
    // i = 2.
    for (size_t i = 0; i < classes.size(); i++)
        if (classes[i] <= 0 || (i > 0 && classes[i] <= classes[i - 1]))
            throw damaged_record("versions index out of order");
    reselect_pending = r.boolean();
}

void write_app_versions(record_writer &w, const std::map<int32_t, int32_t> &table) {
    w.integer(static_cast<int32_t>(table.size()));
    // The map iterates by ascending seed, the order read_app_versions insists on.
    for (const auto &[seed, version] : table) {
        w.integer(seed);
        w.integer(version);
    }
}

void read_app_versions(record_reader &r, std::map<int32_t, int32_t> &table) {
    table.clear();
    for (size_t n = r.checked_count(r.integer(), 8); n > 0; n--) {
        int32_t seed = r.integer(), version = r.integer();
        // A seed must exceed the last one stored, so a repeated seed throws here and the insertion
        // hint at the end is right.
        if (seed <= 0 || version <= 0 || (!table.empty() && seed <= table.rbegin()->first))
            throw damaged_record("applicable version out of order");
        table.emplace_hint(table.end(), seed, version);
    }
}
