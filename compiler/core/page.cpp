// Pairs of one relation page and its overflow chain.
#include "page.h"

#include <algorithm>

#include "mgrs.h"
#include "page_mgr.h"

static persistent_class<page> registered("page", "count data dirty found index loaded overflow pagenr");

void page::make() {
    count = 0;
    data.assign(2 * capacity, 0);
    pagenr = mgrs::page_mgr().new_page();
    loaded = true;
    dirty = true;
}

void page::load() {
    if (!loaded) {
        data = mgrs::page_mgr().read_page(pagenr);
        loaded = true;
    }
}

// The first pair not below (x, y). The range is halved without a branch on the comparison,
// whose outcome no predictor can guess: the walks of the relations search pages many times.
void page::search(int32_t x, int32_t y) {
    load();
    const int32_t *pairs = data.data();
    // A large relation's pages are seldom in the caches: their lines are asked for together,
    // so that the halvings do not wait for each in turn.
    for (int32_t line = 0; line < 2 * count; line += 16) __builtin_prefetch(pairs + line);
    const uint64_t wanted = order_key(x, y);
    auto below = [&](int32_t i) { return order_key(pairs[2 * i], pairs[2 * i + 1]) < wanted; };
    int32_t lo = 0;
    if (count > 0) {
        for (int32_t n = count; n > 1; n -= n / 2) lo = below(lo + n / 2) ? lo + n / 2 : lo;
        lo += below(lo);
    }
    index = lo;
    found = lo < count && pairs[2 * lo] == x && pairs[2 * lo + 1] == y;
}

bool page::has(int32_t x, int32_t y) {
    search(x, y);
    return found || (overflow && overflow->has(x, y));
}

bool page::put(int32_t x, int32_t y) {
    search(x, y);
    if (found) return false;
    if (!overflow) {
        if (count < capacity) {
            insert_here(x, y);
            return true;
        }
        overflow = std::make_shared<page>();
        overflow->make();
        return overflow->put(x, y);
    }
    if (count == capacity) return overflow->put(x, y);
    if (overflow->has(x, y)) return false;
    insert_here(x, y);
    return true;
}

void page::insert(int32_t x, int32_t y) {
    search(x, y);
    insert_here(x, y);
}

void page::append(int32_t x, int32_t y) {
    load();
    index = count;
    insert_here(x, y);
}

void page::insert_here(int32_t x, int32_t y) {
    std::copy_backward(data.begin() + 2 * index, data.begin() + 2 * count, data.begin() + 2 * count + 2);
    data[2 * index] = x;
    data[2 * index + 1] = y;
    dirty = true;
    count++;
}

void page::delete_here() {
    std::copy(data.begin() + 2 * index + 2, data.begin() + 2 * count, data.begin() + 2 * index);
    dirty = true;
    count--;
}

bool page::remove(int32_t x, int32_t y) {
    search(x, y);
    if (found) {
        delete_here();
        return true;
    }
    if (!overflow) return false;
    bool removed = false;
    auto rest = remove_pruned(overflow, x, y, removed);
    if (rest != overflow) {
        mgrs::page_mgr().free_page(overflow->pagenr);
        overflow = rest;
    }
    return removed;
}

// Removes the pair from the chain that starts at self; answers self while it still holds
// pairs, else the page that follows it.
std::shared_ptr<page> page::remove_pruned(const std::shared_ptr<page> &self, int32_t x, int32_t y,
                                          bool &removed) {
    removed = self->remove(x, y);
    return self->count > 0 ? self : self->overflow;
}

bool page::is_empty() const { return count == 0 && (!overflow || overflow->is_empty()); }

// A page's values of x are ascending and distinct; those of a chain are sorted together.
std::vector<int32_t> page::item(int32_t x) {
    std::vector<int32_t> list;
    collect(x, list);
    if (overflow) {
        std::sort(list.begin(), list.end());
        list.erase(std::unique(list.begin(), list.end()), list.end());
    }
    return list;
}

void page::collect(int32_t x, std::vector<int32_t> &list) {
    search(x, 0);
    for (int32_t i = index; i < count && data[2 * i] == x; i++) list.push_back(data[2 * i + 1]);
    if (overflow) overflow->collect(x, list);
}

void page::collect_all(std::vector<std::pair<int32_t, int32_t>> &list) {
    load();
    for (int32_t i = 0; i < count; i++) list.emplace_back(data[2 * i], data[2 * i + 1]);
    if (overflow) overflow->collect_all(list);
}

std::vector<std::pair<int32_t, int32_t>> page::pairs() {
    load();
    std::vector<std::pair<int32_t, int32_t>> list;
    list.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; i++) list.emplace_back(data[2 * i], data[2 * i + 1]);
    return list;
}

// A number belongs to class code when its remainder by 8192 is that code; the C remainder
// keeps the sign of the number, so negative numbers never match.
static bool of_class(int32_t n, int32_t code) { return n % 8192 == code; }

void page::remove_class(int32_t code) {
    load();
    int32_t kept = 0;
    for (int32_t i = 0; i < count; i++) {
        int32_t x = data[2 * i], y = data[2 * i + 1];
        if (of_class(x, code) || of_class(y, code)) continue;
        data[2 * kept] = x;
        data[2 * kept + 1] = y;
        kept++;
    }
    if (kept != count) {
        count = kept;
        dirty = true;
    }
    if (overflow) {
        overflow->remove_class(code);
        if (overflow->count == 0) {
            mgrs::page_mgr().free_page(overflow->pagenr);
            overflow = overflow->overflow;
        }
    }
}

void page::flush() {
    if (loaded && dirty) mgrs::page_mgr().write_page(std::move(data), pagenr);
    loaded = false;
    dirty = false;
    data.clear();
    if (overflow) overflow->flush();
}

void page::free_chain() {
    mgrs::page_mgr().free_page(pagenr);
    if (overflow) overflow->free_chain();
}

// ====== Stored form ======
// The owner flushes its relations before it is stored, so data is normally empty here.

void page::write(record_writer &w) const {
    w.integer(count);
    w.integers(data);
    w.boolean(dirty);
    w.boolean(found);
    w.integer(index);
    w.boolean(loaded);
    w.ref(overflow);
    w.integer(pagenr);
}

void page::read(record_reader &r) {
    count = r.integer();
    data = r.integers();
    dirty = r.boolean();
    found = r.boolean();
    index = r.integer();
    loaded = r.boolean();
    r.ref(overflow);
    pagenr = r.integer();
    if (count < 0 || count > capacity || pagenr < 1 || (loaded && data.size() != 2 * capacity) ||
        (!loaded && !data.empty()))
        throw damaged_record("relation page out of bounds");
}
