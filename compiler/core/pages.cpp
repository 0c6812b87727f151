// The hash directory of one direction of a relation.
#include "pages.h"

static persistent_class<pages> registered("pages", "modulus pages");

void pages::make(int32_t n) {
    modulus = n;
    slots.assign(n, nullptr);
}

int32_t pages::hash(int32_t x) const {
    int64_t v = x;
    return static_cast<int32_t>((v < 0 ? -v : v) % modulus);
}

void pages::put(int32_t x, int32_t y) {
    auto &p = slots[hash(x)];
    if (!p) {
        p = std::make_shared<page>();
        p->make();
    }
    p->put(x, y);
}

void pages::remove(int32_t x, int32_t y) {
    auto &p = slots[hash(x)];
    if (!p) return;
    p->remove(x, y);
    if (p->is_empty()) {
        p->free_chain();
        p.reset();
    }
}

std::vector<int32_t> pages::item(int32_t x) {
    const auto &p = page_for(x);
    return p ? p->item(x) : std::vector<int32_t>{};
}

void pages::remove_class(int32_t code) {
    for (auto &p : slots)
        if (p) p->remove_class(code);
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
