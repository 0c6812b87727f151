// The pairs of one long overflow chain, each with the page that holds it, so that a put or a
// remove goes straight to its page instead of searching every page of the chain: a key that
// has thousands of values (a class and every routine it calls) keeps its pairs in one chain.
// Not stored: made from the chain's pages at the first need of a run. The pairs land where a
// walk of the chain would put them, so the stored pages are the same either way.
#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "page.h"

class chain_index {
public:
    // Reads every page of the chain that starts at first.
    explicit chain_index(page &first);
    bool has(int32_t x, int32_t y) const { return holder.contains(key(x, y)); }
    // Puts a pair the chain does not hold into the first page with room, into a new page at
    // the end when every page is full.
    void put(int32_t x, int32_t y);
    // Removes a pair the chain holds; a page it leaves empty leaves the chain, unless it is the first.
    void remove(int32_t x, int32_t y);

private:
    static uint64_t key(int32_t x, int32_t y) {
        return static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32 | static_cast<uint32_t>(y);
    }
    std::unordered_map<uint64_t, page *> holder;
    std::vector<page *> chain;  // the pages in chain order
    size_t open = 0;  // no page before this one has room
};
