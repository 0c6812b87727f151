// The key priority queue's heap: strict comparison on put, bottom-up sift-down on remove.
#include "key_priority_queue.h"

#include <bit>
#include <cstddef>

void key_priority_queue::put(int32_t key, int32_t item) {
    keys.push_back(0);
    store.push_back(0);
    std::size_t pos = keys.size() - 1;
    while (pos != 1 && key > keys[pos / 2]) {
        keys[pos] = keys[pos / 2];
        store[pos] = store[pos / 2];
        pos /= 2;
    }
    keys[pos] = key;
    store[pos] = item;
}

void key_priority_queue::remove() {
    keys[1] = keys.back();
    store[1] = store.back();
    keys.pop_back();
    store.pop_back();
    if (count() > 0) sift_down();
}

// Down to a leaf along the larger children, back up to where the moved pair belongs, then
// every pair on the path from the root's child to that place moves up one level (the root's
// own content is the moved pair): about one comparison per level.
void key_priority_queue::sift_down() {
    std::size_t n = keys.size() - 1, i = 1;
    while (2 * i <= n) i = 2 * i + 1 <= n && keys[2 * i + 1] > keys[2 * i] ? 2 * i + 1 : 2 * i;
    int32_t k = keys[1], v = store[1];
    while (keys[i] < k) i /= 2;
    int levels = std::bit_width(i) - 1;
    for (int l = levels - 1; l >= 0; l--) {
        std::size_t node = i >> l;
        keys[node / 2] = keys[node];
        store[node / 2] = store[node];
    }
    keys[i] = k;
    store[i] = v;
}
