// Pairs of a long chain to the pages that hold them.
#include "chain_index.h"

#include <algorithm>

#include "mgrs.h"
#include "page_mgr.h"

chain_index::chain_index(page &first) {
    // The index holds bare pointers; the overflow links own the later pages, so the chain must
    // outlive it.
    for (page *p = &first; p; p = p->overflow.get()) {
        chain.push_back(p);
        for (auto [x, y] : p->pairs()) holder.emplace(key(x, y), p);
    }
}

void chain_index::put(int32_t x, int32_t y) {
    while (open < chain.size() && chain[open]->count == page::capacity) open++;
    if (open == chain.size()) {
        page &last = *chain.back();
        last.overflow = std::make_shared<page>();
        last.overflow->make();
        chain.push_back(last.overflow.get());
    }
    chain[open]->insert(x, y);
    holder.emplace(key(x, y), chain[open]);
}

void chain_index::remove(int32_t x, int32_t y) {
    auto at = holder.find(key(x, y));
    page *p = at->second;
    holder.erase(at);
    p->remove(x, y);
    size_t n = static_cast<size_t>(std::find(chain.begin(), chain.end(), p) - chain.begin());
    // The removal makes room in page n: with open at 5 and a pair taken from page 2, open goes
    // back to 2, or later puts would pass that page by.
    open = std::min(open, n);
    if (p->count > 0 || n == 0) return;
    mgrs::page_mgr().free_page(p->pagenr);
    chain.erase(chain.begin() + static_cast<ptrdiff_t>(n));
    // The page number is read above, before this assignment releases the page.
    chain[n - 1]->overflow = std::move(p->overflow);  // drops p
}
