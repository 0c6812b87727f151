// The interning set of the feature descriptors.
#include "fdesc_set.h"

#include <algorithm>

namespace {

// Room for the features of the basic classes before the array first grows.
constexpr size_t least_slots = 1024;

}  // namespace

uint64_t fdesc_set::hash_of(const fdesc &f) {
    uint64_t h = 0xcbf29ce484222325ULL;
    // The cast stops a negative field from spreading its sign over the upper half of the hash. A
    // field hashed here must also take part in compare, or equal descriptors could land in
    // different slots.
    for (int32_t field :
         {f.signature, f.flags, f.origin_and_seed, f.last_redefinition, f.value, f.obsolete_msg})
        h = (h ^ static_cast<uint32_t>(field)) * 0x100000001b3ULL;
    return h ^ h >> 29;
}

size_t fdesc_set::slot_of(const fdesc &f, uint64_t hash) const {
    size_t mask = slots.size() - 1;
    // The probe wraps round and ends because intern keeps at least half the slots free.
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const slot &s = slots[i];
        if (!s.held || (s.hash == hash && s.held->compare(f) == 0)) return i;
    }
}

std::shared_ptr<fdesc> fdesc_set::intern(const std::shared_ptr<fdesc> &f) {
    // Growing comes first, since slot_of needs a non-empty array and a rehash would invalidate the
    // slot reference. 1024 slots take 512 descriptors; the next call doubles them.
    if ((count + 1) * 2 > slots.size()) rehash(std::max(least_slots, slots.size() * 2));
    uint64_t hash = hash_of(*f);
    slot &s = slots[slot_of(*f, hash)];
    if (s.held) return s.held;
    s.hash = hash;
    s.held = f;
    count++;
    return f;
}

void fdesc_set::rehash(size_t slot_count) {
    std::vector<slot> old(slot_count);
    old.swap(slots);
    size_t mask = slots.size() - 1;
    for (slot &s : old) {
        if (!s.held) continue;
        size_t i = s.hash & mask;
        while (slots[i].held) i = (i + 1) & mask;
        slots[i] = std::move(s);
    }
}
