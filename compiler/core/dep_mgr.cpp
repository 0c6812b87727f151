// The dependency relations of the generated C and the reasons their changes spread.
#include "dep_mgr.h"

#include <algorithm>

#include "comp_mgr.h"
#include "mgrs.h"
#include "vers_mgr.h"

// The field list follows the same alphabetical order in which write puts the items out and read
// takes them back. A field added to the class has to go into the same place in all three.
static persistent_class<dep_mgr> registered("dep_mgr",
                                            "const_dep crnt_class inv_attr_dep inv_rout_dep loaded "
                                            "parent_dep sel_attr_dep sel_from_class sel_rout_dep");

// Moves a stored relation into the slot. If there is none, it makes an empty relation instead, so
// the slot is never null afterwards. The modulus counts only for a new relation and is ignored for
// a stored one.
static void take(std::shared_ptr<one2many> &slot, std::shared_ptr<one2many> stored, int32_t modulus) {
    slot = std::move(stored);
    if (!slot) {
        slot = std::make_shared<one2many>();
        slot->make(modulus);
    }
}

// The moduli spread the keys of each relation: many seeds for routines, few classes or constants.
void dep_mgr::make(const std::string &path) {
    // A null result or an object of another class both end as null here. The fresh dep_mgr then
    // has seven null relations, and each take call below starts an empty one. The stored
    // crnt_class is not copied over.
    auto old = std::dynamic_pointer_cast<dep_mgr>(retrieve(path));
    if (!old) old = std::make_shared<dep_mgr>();
    take(const_dep, old->const_dep, 3);
    take(inv_attr_dep, old->inv_attr_dep, 7);
    take(inv_rout_dep, old->inv_rout_dep, 31);
    take(parent_dep, old->parent_dep, 7);
    take(sel_attr_dep, old->sel_attr_dep, 7);
    take(sel_from_class, old->sel_from_class, 3);
    take(sel_rout_dep, old->sel_rout_dep, 11);
}

void dep_mgr::save(const std::string &path) {
    // The relations are flushed before the record that refers to them is stored. The page store is
    // saved after this manager when the database closes, so pages handed over here still reach the
    // disk.
    for (auto *r : {&const_dep, &inv_attr_dep, &inv_rout_dep, &parent_dep, &sel_attr_dep, &sel_from_class,
                    &sel_rout_dep})
        (*r)->flush();
    store(path);
}

// ====== Registration ======

void dep_mgr::forget_class(int32_t cls) {
    // Removes the pairs in which cls is the dependent class. Pairs in which other classes depend
    // on cls stay, so that touch_dependents still finds those classes. sel_from_class is left
    // alone here and has its own forget method.
    forget_const_deps(cls);
    forget_attr_deps(cls);
    forget_rout_deps(cls);
    parent_dep->remove_all_from(cls);
}

void dep_mgr::forget_attr_deps(int32_t cls) {
    inv_attr_dep->remove_all_from(cls);
    sel_attr_dep->remove_all_from(cls);
}

void dep_mgr::forget_rout_deps(int32_t cls) {
    inv_rout_dep->remove_all_from(cls);
    sel_rout_dep->remove_all_from(cls);
}

// The dependent is crnt_class, so set_crnt_class must have been called for the class being
// translated. With cls 5 and name 3 the stored seed is 3 * 8192 + 5 = 24581.
void dep_mgr::add_rout_dep(int32_t cls, int32_t name, bool selected) {
    (selected ? sel_rout_dep : inv_rout_dep)->put(crnt_class, seed_of(cls, name));
}

// Only the class is kept, not the attribute, so a change to one feature of cls reaches every class
// recorded as using its attributes.
void dep_mgr::add_attr_dep(int32_t cls, bool selected) {
    (selected ? sel_attr_dep : inv_attr_dep)->put(crnt_class, cls);
}

void dep_mgr::add_const_dep(int32_t cls, int32_t name) { const_dep->put(crnt_class, seed_of(cls, name)); }

void dep_mgr::set_sel_from_class(int32_t selector_class, std::vector<int32_t> version_classes) {
    // Sorting brings equal codes together, which unique needs to drop them: {9, 4, 9} becomes {4,
    // 9}.
    std::sort(version_classes.begin(), version_classes.end());
    version_classes.erase(std::unique(version_classes.begin(), version_classes.end()), version_classes.end());
    sel_from_class->set_image(selector_class, version_classes);
}

// Reads the relation backwards, from y to the classes x recorded with it. The relation itself is
// not altered.
void dep_mgr::touch_dependents(int32_t y, one2many &relation, int32_t reason) {
    comp_mgr &reasons = mgrs::comp_mgr();
    for (int32_t x : relation.coimage_of(y)) reasons.set_reason(x, reason);
}

// ====== Events ======

void dep_mgr::touch_feature_seed(int32_t seed) {
    touch_dependents(seed, *const_dep, 3);
    // The attribute relations are keyed by class, so the seed is cut down to its class code: 24581
    // % 8192 = 5. The other three relations take the whole seed.
    touch_dependents(seed % 8192, *inv_attr_dep, 3);
    touch_dependents(seed % 8192, *sel_attr_dep, 3);
    touch_dependents(seed, *inv_rout_dep, 3);
    touch_dependents(seed, *sel_rout_dep, 3);
}

void dep_mgr::constant_changed(int32_t cls, int32_t name) {
    // Only classes that folded the value in hold a copy of it, so the routine and attribute
    // relations are not searched.
    touch_dependents(seed_of(cls, name), *const_dep, 3);
    mgrs::comp_mgr().set_reason(cls, 3);
}

// A change of kind changes how every dependent reaches the feature; a routine that stops being
// once changes only its callers, which must now call it instead of reading a kept result.
void dep_mgr::feature_flags_changed(int32_t cls, int32_t name, int32_t old_flags, int32_t new_flags) {
    const int32_t kind = 7, once = 8;
    mgrs::comp_mgr().set_reason(cls, 3);
    int32_t seed = seed_of(cls, name);
    // Flags 9 to 1 keep kind 1 and lose once, so only the callers below are touched. Flags 1 to 2
    // change the kind and also make the feature a constant. Flags 1 to 9 give a reason to cls
    // alone.
    if ((old_flags & kind) != (new_flags & kind)) {
        touch_feature_seed(seed);
        // A constant has no versions: it is no longer linked to its parents' feature.
        const int32_t constant = 2;
        if ((new_flags & constant) && !(old_flags & constant)) mgrs::vers_mgr().forget_seed(seed);
    } else if ((old_flags & once) != 0 && (new_flags & once) == 0) {
        touch_dependents(seed, *inv_rout_dep, 3);
        touch_dependents(seed, *sel_rout_dep, 3);
    }
}

void dep_mgr::attr_status_changed(int32_t cls, bool old_invariant, bool new_invariant) {
    if (old_invariant == new_invariant) return;
    // Picks the relation recorded under the old status, since those classes were translated for
    // the access that no longer fits: selector users when the layout becomes invariant, direct
    // users when it stops being so.
    touch_dependents(cls, new_invariant ? *sel_attr_dep : *inv_attr_dep, 3);
    mgrs::comp_mgr().set_reason(cls, 5);
}

void dep_mgr::layout_changed(int32_t cls) {
    for (int32_t reason : {3, 4}) touch_dependents(cls, *inv_attr_dep, reason);
    // Here the dependents are the classes of selector seeds that have a version in cls, because
    // their selector files read its layout.
    for (int32_t reason : {5, 7}) touch_dependents(cls, *sel_from_class, reason);
    for (int32_t reason : {3, 4}) mgrs::comp_mgr().set_reason(cls, reason);
}

// ====== Stored form ======

void dep_mgr::write(record_writer &w) const {
    // The stored form has no field names, so read must take the items in exactly this order.
    w.ref(const_dep);
    w.integer(crnt_class);
    w.ref(inv_attr_dep);
    w.ref(inv_rout_dep);
    w.boolean(loaded);
    w.ref(parent_dep);
    w.ref(sel_attr_dep);
    w.ref(sel_from_class);
    w.ref(sel_rout_dep);
}

void dep_mgr::read(record_reader &r) {
    r.ref(const_dep);
    crnt_class = r.integer();
    r.ref(inv_attr_dep);
    r.ref(inv_rout_dep);
    loaded = r.boolean();
    r.ref(parent_dep);
    r.ref(sel_attr_dep);
    r.ref(sel_from_class);
    r.ref(sel_rout_dep);
}
