// A priority queue of (key, item) integer pairs that gives out the item of a greatest key
// first. The heap's own tie order decides among equal keys, and that order shows (the
// classes passes 2 and 3 visit), so this is the library's heap, not std::priority_queue.
#pragma once
#include <cstdint>
#include <vector>

class key_priority_queue {
public:
    // Pairs at positions 1..count of a max-heap: a key is not less than those at 2k and 2k + 1.
    // Position 0 is unused so that the arithmetic reads as the heap's.
    int32_t count() const { return static_cast<int32_t>(keys.size()) - 1; }
    bool empty() const { return count() == 0; }
    // The item of a greatest key; not to be asked when empty.
    int32_t item() const { return store[1]; }
    // A key equal to its parent's stays below it.
    void put(int32_t key, int32_t item);
    void remove();

private:
    void sift_down();
    std::vector<int32_t> keys{0};
    std::vector<int32_t> store{0};
};
