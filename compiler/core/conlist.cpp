// Constant tables: lookup, order for interning, stored form.
#include "conlist.h"

#include "fdesc.h"

// Looks up constants by name code, orders whole tables so that a set can intern them, and stores
// each as a count followed by name and descriptor pairs.
static persistent_class<conlist> registered("conlist", "features");

std::shared_ptr<fdesc> conlist::item(int32_t name) const {
    auto it = features.find(name);
    return it == features.end() ? nullptr : it->second;
}

int conlist::compare(const conlist &other) const {
    if (features.size() != other.features.size()) return features.size() < other.features.size() ? -1 : 1;
    for (auto a = features.begin(), b = other.features.begin(); a != features.end(); ++a, ++b) {
        if (a->first == b->first && a->second == b->second) continue;
        if (a->first != b->first) return a->first < b->first ? -1 : 1;
        // Reached only for equal names with different descriptor objects; the result is final, so
        // equal descriptors must already be one shared object.
        return a->second->compare(*b->second);
    }
    return 0;
}

void conlist::write(record_writer &w) const {
    w.integer(static_cast<int32_t>(features.size()));
    for (const auto &[name, f] : features) {
        w.integer(name);
        w.ref(f);
    }
}

void conlist::read(record_reader &r) {
    features.clear();
    for (size_t n = r.checked_count(r.integer(), 8); n > 0; n--) {
        int32_t name = r.integer();
        // A new name gets a null descriptor first, which ref_required then fills in place through
        // the iterator.
        auto [it, fresh] = features.try_emplace(name);
        if (!fresh) throw damaged_record("constant stored twice");
        r.ref_required(it->second);
    }
}
