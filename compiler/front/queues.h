// The two feature lists the merger walks in final-name order: the class's own features, and
// every inherited feature, equal final names side by side in the order of the parent clauses.
#pragma once
#include <vector>

#include "fl_fdesc.h"
#include "mgrs.h"

struct flat_if;
struct short_if;

class queues : public mgrs {
public:
    using feature_list = std::vector<ref<fl_fdesc>>;
    // Each final name once, ascending.
    static feature_list own_features(const short_if *short_form);
    // Ascending by final name; features of one name keep the order of the parents.
    static feature_list inherited_features(const std::vector<ref<flat_if>> &flats);
};
