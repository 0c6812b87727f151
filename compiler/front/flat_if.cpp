// A class's flat form: lookup by final name, the resolution of named BIT sizes, and its store.
#include "flat_if.h"

#include "class_mgr.h"
#include "err_hdl.h"
#include "mgrs.h"
#include "sigdb.h"
#include "signatur.h"

fl_fdesc *flat_if::item(int name) const {
    auto it = features.find(name);
    return it == features.end() ? nullptr : it->second.get();
}

std::vector<fl_fdesc *> flat_if::items(int name) const {
    std::vector<fl_fdesc *> named;
    if (fl_fdesc *f = item(name)) named.push_back(f);
    for (const auto &h : homonyms)
        if (h->final_name == name) named.push_back(h.get());
    return named;
}

void flat_if::substitute_constants() {
    for (auto &[name, f] : features) {
        if (!(f->sig_info & sh_fdesc::bits_signature)) continue;
        mgrs::err_hdl().set_linenr(f->line_number);
        f->substitute_constants(*this);
    }
}

// A feature whose signature inheritance left untouched keeps the index of the class that
// declared it, so that all its descendants share one stored signature; one whose signature
// changed here is stored under its own seed in this class.
void flat_if::store() {
    ::sigdb &signatures = globals::sigdb();
    for (auto &[name, f] : features) {
        int key = sh_fdesc::seed_of(classname, name);
        f->clear_new_signature();
        if (f->sig_info & fl_fdesc::signature_loaded) {
            ::signatur &work = globals::signatur();
            work.make(f->type, f->formal_args);
            auto stored = std::dynamic_pointer_cast<const ::signatur>(signatures.item(f->sig_index));
            if (!stored) {
                signatures.put(work, f->sig_index);
                f->set_new_signature();
            } else if (!stored->same(work)) {
                f->sig_index = key;
                signatures.put(work, key);
                f->set_new_signature();
            }
        }
        f->check(*this);
        mgrs::class_mgr().put_flat_feature(classname, *f);
        f->check_types(*this);
    }
}
