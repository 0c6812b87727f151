// The heap sort of the growable arrays. It is not stable, and which of two equal
// elements comes first shows in the compiler's output, so every sorted list of the
// syntax tree uses this sort rather than std::sort.
#pragma once
#include <utility>
#include <vector>

template <class T, class Greater> void sift_down(std::vector<T> &a, size_t i, size_t last, Greater greater) {
    for (;;) {
        size_t l = 2 * i + 1, r = 2 * i + 2, m = i;
        if (l <= last && greater(a[l], a[i])) m = l;
        if (r <= last && greater(a[r], a[m])) m = r;
        if (m == i) return;
        std::swap(a[i], a[m]);
        i = m;
    }
}

template <class T, class Greater> void heap_sort(std::vector<T> &a, Greater greater) {
    if (a.size() < 2) return;
    for (size_t i = a.size() / 2; i-- > 0;) sift_down(a, i, a.size() - 1, greater);
    for (size_t k = a.size() - 1; k >= 1; k--) {
        std::swap(a[0], a[k]);
        if (k > 1) sift_down(a, 0, k - 1, greater);
    }
}

inline void heap_sort(std::vector<int> &a) {
    heap_sort(a, [](int x, int y) { return x > y; });
}
