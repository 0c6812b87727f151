// The texts of a name table and their hash index.
#include "text_table.h"

#include <algorithm>

namespace {

// FNV-1a: the index is stored, so the hash must not change from build to build.
uint64_t hash_of(std::string_view text) {
    uint64_t h = 14695981039346656037ull;
    for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
    return h;
}

constexpr size_t least_slots = 16;

}  // namespace

std::string_view text_table::at(size_t number) const {
    size_t from = number == 0 ? 0 : static_cast<size_t>(ends[number - 1]);
    return std::string_view(chars).substr(from, static_cast<size_t>(ends[number]) - from);
}

size_t text_table::slot_of(std::string_view text) const {
    size_t mask = slots.size() - 1;
    for (size_t i = hash_of(text) & mask;; i = (i + 1) & mask)
        if (slots[i] == 0 || at(static_cast<size_t>(slots[i]) - 1) == text) return i;
}

std::optional<size_t> text_table::find(std::string_view text) const {
    if (slots.empty()) return std::nullopt;
    int32_t n = slots[slot_of(text)];
    if (n == 0) return std::nullopt;
    return static_cast<size_t>(n) - 1;
}

size_t text_table::add(std::string_view text) {
    if ((size() + 1) * 2 > slots.size()) rehash(std::max(least_slots, slots.size() * 2));
    chars.append(text);
    ends.push_back(static_cast<int32_t>(chars.size()));
    slots[slot_of(text)] = static_cast<int32_t>(size());
    return size() - 1;
}

void text_table::rehash(size_t slot_count) {
    slots.assign(slot_count, 0);
    for (size_t n = 0; n < size(); n++) slots[slot_of(at(n))] = static_cast<int32_t>(n) + 1;
}

void text_table::write(record_writer &w) const {
    w.string(chars);
    w.integers(ends);
    w.integers(slots);
}

// Every text must lie in chars and be in the index once; a damaged record fails its check
// value before the places of the texts in the index matter.
void text_table::read(record_reader &r, size_t limit) {
    chars = r.string();
    ends = r.integers();
    slots = r.integers();
    if (ends.size() > limit) throw damaged_record("more name codes than there can be");
    int32_t last = 0;
    for (int32_t end : ends) {
        if (end < last) throw damaged_record("name texts out of order");
        last = end;
    }
    if (static_cast<size_t>(last) != chars.size()) throw damaged_record("name texts cut short");
    size_t least = ends.empty() ? 0 : std::max(least_slots, ends.size() * 2);
    if ((slots.size() & (slots.size() - 1)) != 0 || slots.size() < least)
        throw damaged_record("name index of the wrong size");
    // A negative number turns into a place past every text.
    std::vector<uint8_t> seen(ends.size());
    size_t held = 0;
    for (int32_t n : slots) {
        if (n == 0) continue;
        size_t at = static_cast<size_t>(static_cast<uint32_t>(n) - 1);
        if (at >= seen.size() || seen[at]) throw damaged_record("a name stored with two codes");
        seen[at] = 1;
        held++;
    }
    if (held != ends.size()) throw damaged_record("a name missing from the index");
}
