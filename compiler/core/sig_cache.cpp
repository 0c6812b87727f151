// The decoded signatures by index, grouped by class code.
#include "sig_cache.h"

#include <algorithm>

#include "fdesc.h"

// The remainder is the class code: 3 * 8192 + 5 = 24581 goes to group 5. The unsigned cast keeps a
// negative index from giving a negative remainder.
size_t sig_cache::group_of(int32_t index) { return static_cast<uint32_t>(index) % fdesc::seed_factor; }

// Gives the first entry not below index, possibly the end, so callers must still compare the
// index.
sig_cache::group::const_iterator sig_cache::position(const group &g, int32_t index) {
    return std::lower_bound(g.begin(), g.end(), index, [](const entry &e, int32_t i) { return e.first < i; });
}

std::shared_ptr<const persistent> sig_cache::find(int32_t index) const {
    size_t k = group_of(index);
    if (k >= groups.size()) return nullptr;
    const group &g = groups[k];
    auto at = position(g, index);
    return at != g.end() && at->first == index ? at->second : nullptr;
}

void sig_cache::put(int32_t index, std::shared_ptr<const persistent> signature) {
    size_t k = group_of(index);
    // Classes skipped on the way get empty groups.
    if (k >= groups.size()) groups.resize(k + 1);
    group &g = groups[k];
    // Turns the const_iterator into a mutable one, since the entry may be overwritten.
    auto at = g.begin() + (position(g, index) - g.cbegin());
    if (at != g.end() && at->first == index) {
        at->second = std::move(signature);
        return;
    }
    // Inserting at the lower bound keeps the group ascending, which the binary search needs.
    g.emplace(at, index, std::move(signature));
    count++;
}

void sig_cache::erase(int32_t index) {
    size_t k = group_of(index);
    if (k >= groups.size()) return;
    group &g = groups[k];
    auto at = position(g, index);
    if (at == g.end() || at->first != index) return;
    g.erase(at);
    count--;
}

void sig_cache::clear() {
    groups.clear();
    count = 0;
}
