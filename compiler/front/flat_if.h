// The flat form of one class: all its features, own and inherited, under their final names.
// Built by pass 2 for a class whose interface or ancestry changed, or rebuilt from the class
// database for a parent flattened in an earlier run; only its store outlives it.
#pragma once
#include <map>
#include <vector>

#include "fl_fdesc.h"
#include "globals.h"

struct flat_if : globals {
    int classname = 0;  // class code
    ref<s_type> classtype;  // the type of the class header
    std::map<int, ref<fl_fdesc>> features;  // by final name, each name once
    // Only in a parent's flat form as its heir sees it: features that the heir's rename clause
    // gives a final name another feature of the parent already has, in the parent's order. The
    // merger joins or effects them with that feature as it does features of two parents.
    std::vector<ref<fl_fdesc>> homonyms;
    bool is_def = false;  // the class has deferred features

    void make() {
        features.clear();
        homonyms.clear();
    }
    // A second feature of the same final name is not added.
    void put(const ref<fl_fdesc> &f) { features.emplace(f->final_name, f); }
    // The feature of that final name, or null.
    fl_fdesc *item(int name) const;
    // Every feature of that final name: the one of item, then its homonyms.
    std::vector<fl_fdesc *> items(int name) const;
    void set_classname(int cls) { classname = cls; }
    void set_classtype(ref<s_type> t) { classtype = std::move(t); }
    void set_is_def(bool b) { is_def = b; }
    // Named BIT sizes resolved, each report on the line of its feature.
    void substitute_constants();
    // The end of the class's pass 2: new signatures stored, every redeclaration checked, each
    // feature handed to the class database, every type of every signature checked.
    void store();
};
