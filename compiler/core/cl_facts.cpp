// The stored facts of the classes' features.
#include "cl_facts.h"

#include <algorithm>

static persistent_class<cl_facts> registered("cl_facts", "by_class");

const feature_fact *cl_facts::find(int32_t cls, int32_t name) const {
    // The table ends at the last class that has features, so a code past the end means no
    // features, not an error.
    if (cls < 0 || static_cast<size_t>(cls) >= by_class.size()) return nullptr;
    const auto &facts = by_class[static_cast<size_t>(cls)];
    auto at = std::lower_bound(facts.begin(), facts.end(), name,
                               [](const feature_fact &f, int32_t key) { return f.name < key; });
    // The result points into by_class and dangles once that list is replaced, as read does.
    return at != facts.end() && at->name == name ? &*at : nullptr;
}

// One list of integers: for each class with features its code and count, then a name, flags
// and last redefinition for each feature.
void cl_facts::write(record_writer &w) const {
    std::vector<int32_t> list;
    for (size_t c = 0; c < by_class.size(); c++) {
        // Skipped classes come back as empty lists, because read resizes up to the next code it
        // meets.
        if (by_class[c].empty()) continue;
        list.push_back(static_cast<int32_t>(c));
        list.push_back(static_cast<int32_t>(by_class[c].size()));
        for (const feature_fact &f : by_class[c]) list.insert(list.end(), {f.name, f.flags, f.last_redefinition});
    }
    w.integers(list);
}

void cl_facts::read(record_reader &r) {
    std::vector<int32_t> list = r.integers();
    by_class.clear();
    for (size_t at = 0; at < list.size();) {
        if (list.size() - at < 2) throw damaged_record("features' facts cut short");
        int32_t cls = list[at], count = list[at + 1];
        at += 2;
        // Codes must ascend: after class 5 the size is 6, so a second 5 is refused. Dividing what
        // is left by 3 bounds count before the reserve without overflow: 7 integers left allow 2
        // features.
        if (cls <= 0 || static_cast<size_t>(cls) < by_class.size() || count <= 0 ||
            static_cast<size_t>(count) > (list.size() - at) / 3)
            throw damaged_record("features' facts out of order");
        by_class.resize(static_cast<size_t>(cls) + 1);
        auto &facts = by_class.back();
        facts.reserve(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; i++, at += 3) {
            facts.push_back({list[at], list[at + 1], list[at + 2]});
            // Binary search in find needs strictly ascending names, so a duplicate is refused too.
            if (i > 0 && facts[i - 1].name >= facts[i].name) throw damaged_record("features' facts out of order");
        }
    }
}
