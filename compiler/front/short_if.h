// The short form of a class: its interface as pass 1 records it, its own class type, its
// parent clauses and formal generics (the tree's own lists) and one sh_fdesc per feature.
#pragma once
#include "globals.h"
#include "s_class.h"
#include "s_persist.h"
#include "sh_fdesc.h"

struct short_if : persistent, globals {
    ref<s_type> classtype;
    ref_list<sh_fdesc> features;  // sorted by final name, each name once
    ref_list<s_forgen> generics;
    ref_list<s_parent> parents;

    // The class type of the class: basic, plain, or generic over its own formals.
    void make(int class_code, const ref_list<s_parent> &inheritance, const ref_list<s_forgen> &formals);
    // Adds the feature; a name already present is reported as declared twice.
    void put_feature(const ref<sh_fdesc> &d);
    // Compares with the stored form (Void on a first compilation); when they differ, the
    // signature of every feature is stored anew under its index and the result is false.
    bool same_as_stored(const short_if *stored);

    template <class S, class IO> static void fields(S &s, IO &io) {
        io("classtype", s.classtype);
        io("features", s.features);
        io("generics", s.generics);
        io("parents", s.parents);
    }
    S_PERSISTENT(short_if)

private:
    bool same_interface(const short_if &stored) const;
    void store_signatures();
};

inline s_persistent_class<short_if> short_if_registered("short_if");
