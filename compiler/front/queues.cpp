// The feature lists of the merger.
#include "queues.h"

#include <algorithm>

#include "class_mgr.h"
#include "err_hdl.h"
#include "flat_if.h"
#include "short_if.h"

// Gathers the merger's input: descriptors built from the class's short form, and those of the
// parents' flat forms in one sorted list. Own features keep the order of the short form, while
// inherited ones are sorted here.
queues::feature_list queues::own_features(const short_if *short_form) {
    feature_list own;
    if (!short_form) return own;
    int cls = short_form->classtype->identifier;
    for (const auto &d : short_form->features) {
        auto f = std::make_shared<fl_fdesc>();
        auto stored = class_mgr().fdesc_of(cls, d->final_name);
        // The descriptor is dereferenced next, so this report must not return.
        if (!stored) err_hdl().internal_error_pass2();
        f->make_from_short(*d, cls, *stored);
        own.push_back(f);
    }
    return own;
}

queues::feature_list queues::inherited_features(const std::vector<ref<flat_if>> &flats) {
    feature_list all;
    for (const auto &flat : flats) {
        for (const auto &[name, f] : flat->features) all.push_back(f);
        all.insert(all.end(), flat->homonyms.begin(), flat->homonyms.end());
    }
    // Stable, because equal names must stay in parent order.
    std::stable_sort(all.begin(), all.end(), [](const ref<fl_fdesc> &a, const ref<fl_fdesc> &b) {
        return a->final_name < b->final_name;
    });
    return all;
}
