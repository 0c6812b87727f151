// References between syntax-tree nodes. Nodes are shared freely between trees (the
// Current and Result nodes by every tree of a run, type nodes by short and flat forms),
// so a node lives while anything refers to it. A null reference is Void.
#pragma once
#include <memory>
#include <vector>

template <class T> using ref = std::shared_ptr<T>;

// A list of nodes in source order, indexed from 0; an empty list stands for Void.
template <class T> using ref_list = std::vector<ref<T>>;

// Two lists of equal count whose elements are pairwise the same (each element's same).
template <class T> bool same_lists(const ref_list<T> &a, const ref_list<T> &b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); i++)
        if (!a[i]->same(b[i].get())) return false;
    return true;
}
