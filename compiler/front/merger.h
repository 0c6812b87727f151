// The merger of pass 2: the class's own features and every inherited feature walked together
// in final-name order; for each name it decides what the class ends up with (a new feature,
// an inherited one, a join of deferred features, a share of one feature reached over several
// paths, a redeclaration or an effecting), checks the case and records the feature's versions.
#pragma once
#include <vector>

#include "flat_if.h"
#include "globals.h"
#include "queues.h"

struct short_if;

class merger : public globals {
public:
    ref<flat_if> merge(int cls, const short_if *short_form, const std::vector<ref<flat_if>> &flats);

private:
    using feature_list = queues::feature_list;

    void merge_feature(const ref<fl_fdesc> &own);
    ref<fl_fdesc> join_deferred();
    ref<fl_fdesc> share_effective();
    void new_feature(const ref<fl_fdesc> &o);
    void inherit_effective(const ref<fl_fdesc> &e);
    void inherit_deferred(const ref<fl_fdesc> &d);
    void redeclare(const ref<fl_fdesc> &o, const ref<fl_fdesc> &e, bool copied);
    void effect(const ref<fl_fdesc> &o, const ref<fl_fdesc> &d);
    void redeclare_joined(const ref<fl_fdesc> &o, const ref<fl_fdesc> &e, const ref<fl_fdesc> &d);
    void effect_by_inherited(const ref<fl_fdesc> &e, const ref<fl_fdesc> &d);
    void add_versions(const feature_list &list, int seed);
    void add_redefinitions(const feature_list &list, int seed);
    int seed_here(const fl_fdesc &f) const { return sh_fdesc::seed_of(classname, f.final_name); }
    void set_deferred_found(const fl_fdesc &f);

    bool all_redefined = false;  // every inherited deferred feature of the name is in a redefine clause
    bool all_same = true;  // the joined deferred features have identical signatures
    bool all_same_seed = true;  // the joined deferred features have one seed
    bool class_deferred = false;  // the flat form has a deferred feature
    int classname = 0;
    int def_feature = 0;  // final name of the last deferred feature met
    feature_list dl, el;  // inherited deferred and effective features of the current name
    ref<flat_if> flat;
    feature_list joines;  // the joined deferred features of the current name
    ref<fl_fdesc> not_redefined;  // a deferred feature of the name not in a redefine clause
    feature_list shared;  // the shared effective features of the current name
};
