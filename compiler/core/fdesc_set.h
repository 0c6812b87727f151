// The interning set of the feature descriptors: distinct descriptors, found by their fields.
// Open addressing over one array whose slots hold each descriptor's hash beside it, so that a
// search reads one slot for a descriptor it does not hold and compares fields only where the
// hashes agree.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "fdesc.h"

class fdesc_set {
public:
    // The descriptor equal to f: an earlier one, or f itself, now held.
    std::shared_ptr<fdesc> intern(const std::shared_ptr<fdesc> &f);
    size_t size() const { return count; }

private:
    struct slot {
        uint64_t hash = 0;
        std::shared_ptr<fdesc> held;  // null in a free slot
    };
    // Leaves out the export list, which only the comparison looks at: equal descriptors hash alike.
    static uint64_t hash_of(const fdesc &f);
    // The slot that holds a descriptor equal to f, or the free slot where it belongs.
    size_t slot_of(const fdesc &f, uint64_t hash) const;
    void rehash(size_t slot_count);

    // A power of two, at least twice the descriptors held.
    std::vector<slot> slots;
    size_t count = 0;
};
