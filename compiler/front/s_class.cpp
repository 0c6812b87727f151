// The class node's routines that the parser uses.
#include "s_class.h"

#include "class_mgr.h"
#include "flags.h"
#include "heap_sort.h"
#include "npass1.h"
#include "short_if.h"

// Serves the parser's lookups on a class node, compares its header records, and carries the class
// into pass 1. The parse fills the node first; make_short then registers its features with the
// class manager and builds the short form from them. merge_old sorts the features and pairs them
// with those of a stored class.
int s_class::generic_index(int name) const {
    for (size_t i = 0; i < formal_generics.size(); i++)
        if (formal_generics[i]->identifier == name) return static_cast<int>(i);
    return -1;
}

// Compares by content, so a type written twice is kept once, at its first place.
void s_class::add_supplier(const ref<s_type> &type) {
    for (auto &t : cr_suppliers)
        if (t->same(type.get())) return;
    cr_suppliers.push_back(type);
}

// ====== Sameness of the header records, which decides whether the short form changed ======

bool s_forgen::same(const s_forgen *other) const {
    return other && constraint->same(other->constraint.get());
}

bool s_pair::same(const s_pair *other) const {
    return other && old_name == other->old_name && new_name == other->new_name;
}

// The lists are compared in order, so the same names in another order count as a change.
bool s_export::same(const s_export *other) const {
    return other && all_ == other->all_ && feature_list == other->feature_list &&
            exported_to == other->exported_to;
}

bool s_parent::same(const s_parent *other) const {
    return other && classtype->same(other->classtype.get()) &&
            same_lists(rename_clause, other->rename_clause) && redefine_clause == other->redefine_clause &&
            undefine_clause == other->undefine_clause && select_clause == other->select_clause &&
            same_lists(export_clause, other->export_clause);
}

// ====== Pass 1 ======

void s_class::pass1_suppliers() const {
    for (auto &t : cr_suppliers) t->pass1(false);
}

ref<short_if> s_class::make_short() const {
    ::class_mgr &classes = mgrs::class_mgr();
    ::flags &f = globals::flags();
    auto form = std::make_shared<short_if>();
    form->make(identifier, inheritance, formal_generics);
    classes.set_creation_procs(identifier, creation_procs);
    pass1_suppliers();
    for (auto &feature : features) {
        // The flags are shared by the run. They are cleared before the feature's signature is read
        // and copied into its descriptor afterwards; without the reset, one feature's marks would
        // carry over to the next.
        f.reset();
        ref<sh_fdesc> d = feature->make_short();
        f.set_name(d->final_name, identifier);
        if (f.generic_signature) d->set_generic_flag();
        if (f.anchored_signature) d->set_anchored_flag();
        if (f.bits_signature) d->set_bits_flag();
        classes.put_feature(identifier, f);
        // Asked for after put_feature, which hands this feature's flags to the class manager.
        d->set_flags(classes.flags_of(identifier, d->final_name));
        form->put_feature(d);
    }
    for (auto &p : inheritance) {
        globals::npass1().add_parent(p->classtype->identifier);
        p->classtype->pass1(false);
    }
    for (auto &g : formal_generics) g->constraint->pass1(false);
    return form;
}

void s_class::merge_old(const s_class *stored) {
    // Runs before the early return, so the features end up sorted even with no stored class. The
    // walk below relies on both lists ascending by name code.
    heap_sort(features, [](const ref<s_feat> &a, const ref<s_feat> &b) {
        return a->feature_name->identifier > b->feature_name->identifier;
    });
    if (features.empty() || !stored || stored->features.empty()) return;
    const ref_list<s_feat> &old = stored->features;
    size_t i = 0, j = 0;
    // With new codes 2, 5, 9 and old codes 2, 7, 9, it pairs the 2s, skips 5, skips 7 and pairs
    // the 9s. A feature found in one list alone is passed over.
    while (i < features.size() && j < old.size()) {
        int a = features[i]->feature_name->identifier, b = old[j]->feature_name->identifier;
        if (a < b) {
            i++;
        } else if (a > b) {
            j++;
        } else {
            features[i++]->same(*old[j++]);
        }
    }
}
