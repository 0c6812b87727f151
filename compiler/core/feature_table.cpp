// The features of a class by name.
#include "feature_table.h"

#include <algorithm>
#include <stdexcept>

namespace {

bool before(const feature_table::entry &e, int32_t name) { return e.first < name; }

// The entry of the name in the ascending entries, or where it belongs.
template <class Entries> auto position(Entries &entries, int32_t name) {
    return std::lower_bound(entries.begin(), entries.end(), name, before);
}

// The entry of the name; the end when there is none.
template <class Entries> auto found(Entries &entries, int32_t name) {
    auto at = position(entries, name);
    return at != entries.end() && at->first == name ? at : entries.end();
}

}  // namespace

feature_table::iterator feature_table::find(int32_t name) { return found(entries, name); }

feature_table::const_iterator feature_table::find(int32_t name) const { return found(entries, name); }

const std::shared_ptr<fdesc> &feature_table::at(int32_t name) const {
    auto it = find(name);
    if (it == end()) throw std::out_of_range("feature_table::at");
    return it->second;
}

std::pair<feature_table::iterator, bool> feature_table::emplace(int32_t name, std::shared_ptr<fdesc> f) {
    auto at = position(entries, name);
    if (at != entries.end() && at->first == name) return {at, false};
    return {entries.emplace(at, name, std::move(f)), true};
}

void feature_table::erase(const std::vector<int32_t> &names) {
    auto gone = names.begin();
    auto kept = entries.begin();
    for (auto &e : entries) {
        if (gone != names.end() && *gone == e.first)
            ++gone;
        else
            *kept++ = std::move(e);
    }
    entries.erase(kept, entries.end());
}
