// The merge of own and inherited features, one final name at a time.
#include "merger.h"

#include "class_mgr.h"
#include "err_hdl.h"
#include "mgrs.h"
#include "s_type.h"
#include "str_mgr.h"
#include "vers_mgr.h"

::merger &globals::merger() {
    static ::merger *object = nullptr;
    return once(object);
}

// Walks own and inherited features side by side, like merging two sorted lists, and settles one
// final name per round. Both queues must ascend by final_name, because a name once passed is not
// looked for again. With own names 3 and 7 and inherited names 3, 3 and 5, the rounds are 3 with
// both inherited features, 5 purely inherited, and 7 as new.
ref<flat_if> merger::merge(int cls, const short_if *short_form, const std::vector<ref<flat_if>> &flats) {
    flat = std::make_shared<flat_if>();
    flat->make();
    classname = cls;
    class_deferred = false;
    def_feature = 0;
    feature_list spq = queues::own_features(short_form);
    feature_list fpq = queues::inherited_features(flats);
    auto own = spq.begin();
    auto inherited = fpq.begin();
    // Takes the whole run of inherited features with this name and splits it into deferred (dl)
    // and effective (el). Both lists are emptied first, so a name without inherited features
    // leaves none from the round before.
    auto take_inherited = [&](int name) {
        dl.clear();
        el.clear();
        for (; inherited != fpq.end() && (*inherited)->final_name == name; ++inherited)
            ((*inherited)->is_deferred() ? dl : el).push_back(*inherited);
    };
    while (own != spq.end() || inherited != fpq.end()) {
        ref<fl_fdesc> o;
        int name;
        // On equal names the own feature is taken, and take_inherited then collects its inherited
        // counterparts in the same round.
        if (own != spq.end() && (inherited == fpq.end() || (*own)->final_name <= (*inherited)->final_name)) {
            o = *own++;
            name = o->final_name;
        } else {
            name = (*inherited)->final_name;
        }
        take_inherited(name);
        merge_feature(o);
    }
    ::err_hdl &errors = mgrs::err_hdl();
    // The class header and the merged features must agree in both directions, which can be judged
    // only after the last name. The feature named in the first message is the last deferred one
    // found.
    bool declared_deferred = mgrs::class_mgr().deferred_status(cls);
    if (class_deferred && !declared_deferred)
        errors.vcch2_not_declared_deferred(mgrs::str_mgr().text_of(cls),
                                           mgrs::str_mgr().text_of(def_feature));
    if (!class_deferred && declared_deferred) errors.vcch1_needless_deferred(mgrs::str_mgr().text_of(cls));
    flat->set_is_def(class_deferred);
    return flat;
}

// Reduces the deferred features to one, d, and the effective ones to one, e, then chooses by which
// of o, e and d exist. The own feature o is null when the class declares nothing under this name.
void merger::merge_feature(const ref<fl_fdesc> &o) {
    // joines and shared are filled only for two or more features. The methods below take a size
    // under 2 to mean that d or e stands alone, so leftovers from another name would register
    // wrong parents.
    joines.clear();
    shared.clear();
    all_redefined = false;
    all_same = true;
    all_same_seed = true;
    ref<fl_fdesc> d, e;
    if (dl.size() >= 2) {
        d = join_deferred();
    } else if (dl.size() == 1) {
        d = dl[0];
        all_redefined = d->is_redefined;
        if (!d->is_redefined) not_redefined = d;
    }
    if (d) d->set_deferred();
    if (el.size() >= 2)
        e = share_effective();
    else if (el.size() == 1)
        e = el[0];
    if (!o) {
        if (!e) {
            inherit_deferred(d);
        } else if (!d) {
            inherit_effective(e);
        } else if (e->is_attribute()) {
            // An attribute needs an entry of its own in this class, so a twin takes the role of an
            // own declaration that effects d.
            ref<fl_fdesc> a = e->twin();
            d->set_redefined();
            effect(a, d);
        } else {
            effect_by_inherited(e, d);
        }
    } else if (!e) {
        d ? effect(o, d) : new_feature(o);
    } else {
        d ? redeclare_joined(o, e, d) : redeclare(o, e, false);
    }
}

// Joins several deferred features under the first, which stands for them all. Differing types are
// just noted in all_same, because an own declaration may still replace the signature;
// inherit_deferred reports them when there is none.
ref<fl_fdesc> merger::join_deferred() {
    ::err_hdl &errors = mgrs::err_hdl();
    ref<fl_fdesc> first = dl[0];
    first->load_signature();
    // Read before the loop, which may mark first as redefined on account of another feature.
    all_redefined = first->is_redefined;
    if (!first->is_redefined) not_redefined = first;
    joines.push_back(first);
    if (first->is_selected) errors.deferred_selected(mgrs::str_mgr().text_of(first->final_name));
    for (size_t i = 1; i < dl.size(); i++) {
        const ref<fl_fdesc> &f = dl[i];
        std::string name = mgrs::str_mgr().text_of(f->final_name);
        f->load_signature();
        if (f->origin_and_seed != first->origin_and_seed) all_same_seed = false;
        joines.push_back(f);
        if (f->is_selected) errors.deferred_selected(name);
        // The argument loop below indexes both lists with one counter and so relies on equal
        // lengths.
        if (f->formal_args.size() != first->formal_args.size()) errors.vdjr_signatures_differ(name);
        // Compares presence only: a feature with a result type cannot join one without.
        if (!f->type != !first->type) errors.vdjr_signatures_differ(name);
        if (f->type && first->type && !same_type(first->type, f->type)) all_same = false;
        for (size_t k = 0; all_same && k < f->formal_args.size(); k++)
            if (!same_type(first->formal_args[k]->type, f->formal_args[k]->type)) all_same = false;
        if (f->is_redefined) {
            first->set_redefined();
        } else {
            all_redefined = false;
            // Keeps the last feature that is not redefined, for the message in effect.
            not_redefined = f;
        }
    }
    return first;
}

// Reduces several effective features to one. They must share origin, last redefinition and
// signature; otherwise the name is a clash or the versions differ. The result is the selected
// feature, or the first when none is selected.
ref<fl_fdesc> merger::share_effective() {
    ::err_hdl &errors = mgrs::err_hdl();
    ref<fl_fdesc> first = el[0];
    shared.push_back(first);
    ref<fl_fdesc> selected = first->is_selected ? first : nullptr;
    for (size_t i = 1; i < el.size(); i++) {
        const ref<fl_fdesc> &f = el[i];
        std::string name = mgrs::str_mgr().text_of(f->final_name);
        if (f->is_redefined) first->set_redefined();
        if (f->is_renamed) first->set_renamed();
        if (f->origin_and_seed != first->origin_and_seed) errors.vmcn3_name_clash(name);
        if (f->last_redefinition != first->last_redefinition) errors.vmrc1_versions_differ(name);
        if (f->sig_index != first->sig_index) errors.vmrc1_versions_differ(name);
        if (f->is_selected) {
            if (selected) errors.vmrc2_selected_twice(name);
            selected = f;
        }
        shared.push_back(f);
    }
    if (!selected) return first;
    // The redefined and renamed marks of the whole group were gathered in first, so the selected
    // feature has to take them over.
    selected->is_redefined = first->is_redefined;
    selected->is_renamed = first->is_renamed;
    return selected;
}

void merger::set_deferred_found(const fl_fdesc &f) {
    class_deferred = true;
    // Overwritten on each call, so the last deferred feature in name order remains.
    def_feature = f.final_name;
}

void merger::add_versions(const feature_list &list, int seed) {
    for (const auto &f : list) mgrs::vers_mgr().add_version(seed, f->parent_id);
}

void merger::add_redefinitions(const feature_list &list, int seed) {
    for (const auto &f : list) mgrs::vers_mgr().add_redefinition(seed, f->parent_id);
}

void merger::new_feature(const ref<fl_fdesc> &o) {
    // A new feature starts its own line of redefinitions, with this class's seed.
    o->set_last_redefinition(seed_here(*o));
    if (o->is_deferred()) set_deferred_found(*o);
    o->set_written_here(true);
    o->set_routine_redeclared_as_attribute(false);
    flat->put(o);
}

void merger::inherit_effective(const ref<fl_fdesc> &e) {
    ::vers_mgr &versions = mgrs::vers_mgr();
    // A redefine clause promises an own declaration, and this method runs only when there is none.
    // The test must come before the attribute branch, which marks e itself.
    if (e->is_redefined) mgrs::err_hdl().vdrs4_redefinition_missing(mgrs::str_mgr().text_of(e->final_name));
    // Every class has its own entry for each attribute: a redeclaration by a copy.
    if (e->is_attribute()) {
        ref<fl_fdesc> copy = e->twin();
        e->set_redefined();
        // With copied set, redeclare leaves last_redefinition as the twin has it. An heir that
        // meets two such copies can then still pass the equality test in share_effective.
        redeclare(copy, e, true);
        return;
    }
    int seed = seed_here(*e);
    if (e->is_selected) versions.add_select(seed, e->parent_id);
    // A constant gets a version entry only when it carries the redeclares_routine flag.
    if (!e->is_constant() || (e->flags & fl_fdesc::redeclares_routine)) {
        if (shared.size() < 2)
            versions.add_version(seed, e->parent_id);
        else
            add_versions(shared, seed);
    }
    e->set_written_here(false);
    flat->put(e);
}

void merger::inherit_deferred(const ref<fl_fdesc> &d) {
    if (d->is_redefined) mgrs::err_hdl().vdrs4_redefinition_missing(mgrs::str_mgr().text_of(d->final_name));
    int seed = seed_here(*d);
    // Features joined from different origins get a new common one, this class's seed; otherwise
    // the shared origin is kept.
    if (!all_same_seed) d->set_origin_and_seed(seed);
    if (joines.size() < 2) {
        mgrs::vers_mgr().add_version(seed, d->parent_id);
    } else {
        // No own declaration settles the signature here, so the difference noted by join_deferred
        // now counts as an error.
        if (!all_same) mgrs::err_hdl().vdjr_signatures_differ(mgrs::str_mgr().text_of(d->final_name));
        add_versions(joines, seed);
    }
    set_deferred_found(*d);
    d->set_written_here(false);
    d->set_routine_redeclared_as_attribute(false);
    flat->put(d);
}

// Puts o in place of the effective e, either as a real declaration or, with copied set, as this
// class's copy of an inherited attribute.
void merger::redeclare(const ref<fl_fdesc> &o, const ref<fl_fdesc> &e, bool copied) {
    ::vers_mgr &versions = mgrs::vers_mgr();
    int seed = seed_here(*o);
    if (!copied) {
        o->set_last_redefinition(seed);
        o->set_check_feature(e);
        // The mark is passed on: it is set when an attribute replaces a routine, and again when it
        // replaces an attribute that already carried the mark.
        o->set_routine_redeclared_as_attribute(
                !o->is_routine() && (e->is_routine() || (e->flags & fl_fdesc::redeclares_routine)));
    }
    o->set_written_here(true);
    // The origin stays that of the parent's feature, so later repeated inheritance still
    // recognises it as the same feature.
    o->set_origin_and_seed(e->origin_and_seed);
    if (o->is_deferred()) mgrs::err_hdl().vdrd5_effective_to_deferred(mgrs::str_mgr().text_of(o->final_name));
    if (shared.size() < 2)
        versions.add_redefinition(seed, e->parent_id);
    else
        add_redefinitions(shared, seed);
    // The selection moves to the new feature, so heirs find it on o.
    if (e->is_selected) {
        versions.add_select(seed, e->parent_id);
        o->set_selected();
    }
    o->is_redefined = e->is_redefined;
    o->is_renamed = e->is_renamed;
    flat->put(o);
}

// Makes o the version of the deferred d, and of all features joined with it. It serves own
// declarations and the attribute twins from merge_feature.
void merger::effect(const ref<fl_fdesc> &o, const ref<fl_fdesc> &d) {
    // A deferred redeclaration of deferred features must name them all in redefine clauses.
    if (!all_redefined && o->is_deferred())
        mgrs::err_hdl().vdrd4_not_in_redefine(mgrs::str_mgr().text_of(not_redefined->final_name));
    o->set_routine_redeclared_as_attribute(!o->is_routine());
    o->set_last_redefinition(seed_here(*o));
    o->set_check_feature(d);
    mgrs::vers_mgr().add_redefinition(o->last_redefinition, d->parent_id);
    if (joines.size() > 1) {
        add_redefinitions(joines, o->last_redefinition);
        o->set_joines(joines);
    }
    if (o->is_deferred()) set_deferred_found(*o);
    o->is_redefined = d->is_redefined;
    o->is_renamed = d->is_renamed;
    o->set_written_here(true);
    flat->put(o);
}

// Handles an own feature that replaces effective and deferred ones at once. It takes origin and
// selection from e, while the parents of both groups get redefinition entries under this class's
// seed.
void merger::redeclare_joined(const ref<fl_fdesc> &o, const ref<fl_fdesc> &e, const ref<fl_fdesc> &d) {
    ::vers_mgr &versions = mgrs::vers_mgr();
    o->set_last_redefinition(seed_here(*o));
    o->set_origin_and_seed(e->origin_and_seed);
    // The checks form a chain: e is set against d, and o against e. That is why the joined
    // features below are attached to e and not to o.
    e->set_check_feature(d);
    o->set_check_feature(e);
    o->set_routine_redeclared_as_attribute(!o->is_routine());
    if (e->is_selected) {
        versions.add_select(o->last_redefinition, e->parent_id);
        o->set_selected();
    }
    if (joines.size() < 2) {
        versions.add_redefinition(o->last_redefinition, d->parent_id);
    } else {
        add_redefinitions(joines, o->last_redefinition);
        e->set_joines(joines);
    }
    if (shared.size() < 2)
        versions.add_redefinition(o->last_redefinition, e->parent_id);
    else
        add_redefinitions(shared, seed_here(*o));
    // One marked side is enough, unlike in redeclare and effect, where a single feature supplies
    // both marks.
    if (e->is_redefined || d->is_redefined) o->set_redefined();
    if (e->is_renamed || d->is_renamed) o->set_renamed();
    o->set_written_here(true);
    flat->put(o);
}

// Lets an inherited effective feature supply the version for deferred ones of the same name.
// Attributes do not come here, since merge_feature gives them a twin. The entry stays e itself, so
// its last_redefinition is left as inherited.
void merger::effect_by_inherited(const ref<fl_fdesc> &e, const ref<fl_fdesc> &d) {
    ::vers_mgr &versions = mgrs::vers_mgr();
    int seed = seed_here(*e);
    e->set_check_feature(d);
    if (joines.size() > 1) {
        add_redefinitions(joines, seed);
        e->set_joines(joines);
    }
    versions.add_redefinition(seed, d->parent_id);
    if (e->is_selected) versions.add_select(seed, e->parent_id);
    // The declaration still belongs to a parent, although it now also serves the deferred
    // features.
    e->set_written_here(false);
    flat->put(e);
}
