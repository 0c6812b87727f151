// The hash directory of one direction of a relation.
#include "pages.h"

#include <algorithm>

static persistent_class<pages> registered("pages", "modulus pages");

void pages::make(int32_t n) {
    modulus = n;
    slots.assign(n, nullptr);
    pairs = 0;
    long_chains.clear();
}

static int32_t key_part(uint64_t half) {
    return static_cast<int32_t>(static_cast<uint32_t>(half) ^ 0x80000000u);
}

// A chain of a few pages is searched page by page as fast as through an index.
static constexpr int long_chain = 4;

chain_index *pages::index_of(int32_t slot) {
    auto known = long_chains.find(slot);
    if (known != long_chains.end()) return known->second.get();
    int n = 0;
    for (const page *p = slots[slot].get(); p && n < long_chain; p = p->overflow.get()) n++;
    if (n < long_chain) return nullptr;
    return long_chains.emplace(slot, std::make_unique<chain_index>(*slots[slot])).first->second.get();
}

int32_t pages::hash(int32_t x) const {
    int64_t v = x;
    return static_cast<int32_t>((v < 0 ? -v : v) % modulus);
}

int32_t pages::size() {
    if (pairs < 0) {
        pairs = 0;
        for (const auto &first : slots)
            for (const page *p = first.get(); p; p = p->overflow.get()) pairs += p->count;
    }
    return pairs;
}

bool pages::place(int32_t x, int32_t y) {
    int32_t slot = hash(x);
    auto &p = slots[slot];
    if (!p) {
        p = std::make_shared<page>();
        p->make();
    }
    chain_index *index = index_of(slot);
    if (!index) return p->put(x, y);
    if (index->has(x, y)) return false;
    index->put(x, y);
    return true;
}

void pages::put(int32_t x, int32_t y) {
    int32_t n = size();
    if (!place(x, y)) return;
    changed = true;
    pairs = n + 1;
    if (pairs > static_cast<int64_t>(modulus) * page::capacity) grow();
}

// Every pair moves to a directory of twice the slots (an odd number, as seeds are multiples
// of a power of two plus a class code). The old pages are freed first, so that the new chains
// take their numbers again. The pages come out as if the pairs went in ascending order, each
// to the end of its chain, where a page is made when the chain's last one is full: a chain's
// pairs are sorted apart from the others', and the pages are made in the order of their
// first pairs.
void pages::grow() {
    std::vector<uint64_t> all;
    all.reserve(static_cast<size_t>(pairs));
    std::vector<std::pair<int32_t, int32_t>> chain;
    for (auto &first : slots) {
        if (!first) continue;
        chain.clear();
        first->collect_all(chain);
        for (auto [x, y] : chain) all.push_back(page::order_key(x, y));
        first->free_chain();
    }
    make(2 * modulus + 1);
    auto slot_of = [this](uint64_t k) { return static_cast<size_t>(hash(key_part(k >> 32))); };
    // The pairs of slot s are at [from[s], from[s + 1]) of by_slot, ascending.
    std::vector<size_t> from(static_cast<size_t>(modulus) + 1, 0);
    for (uint64_t k : all) from[slot_of(k) + 1]++;
    for (size_t s = 1; s < from.size(); s++) from[s] += from[s - 1];
    std::vector<uint64_t> by_slot(all.size());
    std::vector<size_t> next(from.begin(), from.end() - 1);
    for (uint64_t k : all) by_slot[next[slot_of(k)]++] = k;
    std::vector<uint64_t> page_firsts;
    for (size_t s = 0; s + 1 < from.size(); s++) {
        auto begin = by_slot.begin() + static_cast<ptrdiff_t>(from[s]);
        auto end = by_slot.begin() + static_cast<ptrdiff_t>(from[s + 1]);
        std::sort(begin, end);
        for (auto first = begin; first < end; first += std::min<ptrdiff_t>(page::capacity, end - first))
            page_firsts.push_back(*first);
    }
    std::sort(page_firsts.begin(), page_firsts.end());
    std::vector<page *> last(static_cast<size_t>(modulus), nullptr);
    for (uint64_t k : page_firsts) {
        page *&tail = last[slot_of(k)];
        auto &fresh = tail ? tail->overflow : slots[slot_of(k)];
        fresh = std::make_shared<page>();
        fresh->make();
        tail = fresh.get();
    }
    // A put walks a short chain and searches each full page on its way: the stored result of
    // that search, for the first pair of the page after it, is kept as if the pairs had come
    // one by one.
    for (size_t s = 0; s + 1 < from.size(); s++) {
        int length = 0;
        page *tail = nullptr;
        for (size_t i = from[s]; i < from[s + 1]; i++) {
            int32_t x = key_part(by_slot[i] >> 32), y = key_part(by_slot[i]);
            if (!tail || tail->count == page::capacity) {
                if (tail && length < long_chain) tail->search(x, y);
                tail = tail ? tail->overflow.get() : slots[s].get();
                length++;
            }
            tail->append(x, y);
        }
    }
    pairs = static_cast<int32_t>(all.size());
}

void pages::remove(int32_t x, int32_t y) {
    int32_t slot = hash(x);
    auto &p = slots[slot];
    if (!p) return;
    chain_index *index = index_of(slot);
    if (index && !index->has(x, y)) return;
    int32_t n = size();
    if (index)
        index->remove(x, y);
    else if (!p->remove(x, y))
        return;
    changed = true;
    pairs = n - 1;
    if (p->is_empty()) {
        long_chains.erase(slot);
        p->free_chain();
        p.reset();
    }
}

std::vector<int32_t> pages::item(int32_t x) {
    const auto &p = page_for(x);
    return p ? p->item(x) : std::vector<int32_t>{};
}

void pages::remove_class(int32_t code) {
    long_chains.clear();
    int32_t before = size();
    for (auto &p : slots)
        if (p) p->remove_class(code);
    pairs = -1;
    if (size() != before) changed = true;
}

void pages::flush() {
    for (auto &p : slots)
        if (p) p->flush();
}

void pages::write(record_writer &w) const {
    w.integer(modulus);
    w.integer(static_cast<int32_t>(slots.size()));
    for (const auto &p : slots) w.ref(p);
}

void pages::read(record_reader &r) {
    modulus = r.integer();
    slots.resize(r.checked_count(r.integer(), 4));
    for (auto &p : slots) r.ref(p);
    if (modulus < 1 || slots.size() != static_cast<size_t>(modulus))
        throw damaged_record("relation directory out of bounds");
}
