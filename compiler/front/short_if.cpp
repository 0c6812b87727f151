// Building and comparing short forms.
#include "short_if.h"

#include <algorithm>

#include "class_mgr.h"
#include "err_hdl.h"
#include "sigdb.h"
#include "signatur.h"
#include "str_mgr.h"

void short_if::make(int class_code, const ref_list<s_parent> &inheritance,
                    const ref_list<s_forgen> &formals) {
    parents = inheritance;
    generics = formals;
    features.clear();
    if (class_mgr::is_basic_type(class_code)) {
        classtype = make_type<s_s_type>(class_code);
    } else if (formals.empty()) {
        classtype = make_type<s_nctype>(class_code);
    } else {
        auto g = make_type<s_gctype>(class_code);
        for (size_t i = 0; i < formals.size(); i++) {
            auto formal = make_type<s_g_type>(formals[i]->identifier);
            // Positions count from 0: with two formals the first gets 0 and the second 1.
            formal->generic_index = static_cast<int>(i);
            formal->constraint = formals[i]->constraint;
            g->actual_generics.push_back(formal);
        }
        classtype = g;
    }
}

void short_if::put_feature(const ref<sh_fdesc> &d) {
    // Finds the first feature whose name is not below the new one, so inserting there keeps the
    // order: with names 3, 7 and 9, a new 8 goes before 9, while a new 7 meets its equal.
    auto at = std::lower_bound(features.begin(), features.end(), d->final_name,
                               [](const ref<sh_fdesc> &f, int name) { return f->final_name < name; });
    if (at != features.end() && (*at)->final_name == d->final_name)
        mgrs::err_hdl().name_error(156, mgrs::str_mgr().text_of(d->final_name), 166, 0, std::nullopt);
    features.insert(at, d);
}

bool short_if::same_interface(const short_if &stored) const {
    if (!same_lists(parents, stored.parents) || !same_lists(generics, stored.generics)) return false;
    if (features.size() != stored.features.size()) return false;
    // Pairing by index works because both lists are sorted by final name, so declaration order
    // does not count.
    for (size_t i = 0; i < features.size(); i++)
        if (!features[i]->same(*stored.features[i])) return false;
    return true;
}

bool short_if::same_as_stored(const short_if *stored) {
    if (stored && same_interface(*stored)) return true;
    store_signatures();
    return false;
}

void short_if::store_signatures() {
    ::signatur sig;
    for (auto &d : features) {
        // The index must be set before put, which files the signature under it. The seed reads
        // classtype, so make has to come first. Class code 5 and name code 3 give 3 * 8192 + 5 =
        // 24581.
        d->put_sig_index(sh_fdesc::seed_of(classtype->identifier, d->final_name));
        sig.make(d->type, d->formal_args);
        globals::sigdb().put(sig, d->sig_index);
    }
}
