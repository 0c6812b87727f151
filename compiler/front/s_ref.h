// References between syntax-tree nodes. Nodes are shared freely between trees (the
// Current and Result nodes by every tree of a run, type nodes by short and flat forms),
// so a node lives while anything refers to it. A null reference is Void.
#pragma once
#include <memory>
#include <vector>

template <class T> using ref = std::shared_ptr<T>;

// A list of nodes in source order, indexed from 0; an empty list stands for Void.
template <class T> using ref_list = std::vector<ref<T>>;
