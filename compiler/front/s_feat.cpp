// Replication of a declaration over the names it declares.
#include "s_feat.h"

#include "class_mgr.h"
#include "dep_mgr.h"
#include "flags.h"
#include "heap_sort.h"
#include "npass1.h"
#include "nm_names.h"
#include "sh_fdesc.h"
#include "prs_entries.h"

void s_feat_replicate(const s_feat &node, const ref_list<s_fname> &names, ref_list<s_feat> &list) {
    for (auto &name : names) {
        // clone is virtual, so the copy keeps the node's concrete kind. The copy is shallow: all
        // clones share one type, argument and body node and differ only in feature_name.
        auto f = node.clone();
        f->feature_name = name;
        list.push_back(f);
    }
}

void s_const_replicate(const s_const &node, const ref_list<s_fname> &names, ref_list<s_feat> &list,
                       bool is_unique) {
    for (auto &name : names) {
        auto c = std::make_shared<s_const>(node);
        c->feature_name = name;
        // Drawn inside the loop, so each name of one declaration gets a value of its own, in
        // written order. Otherwise every clone keeps the node's value.
        if (is_unique) c->value = nm_next_unique();
        list.push_back(c);
    }
}

void s_entity_replicate(const s_entity &node, const std::vector<int> &names, ref_list<s_entity> &list) {
    for (int name : names) {
        auto e = std::make_shared<s_entity>(node);
        e->identifier = name;
        list.push_back(e);
    }
    if (names.size() < 2) return;
    // A copy is sorted so that the entities stay in source order. Equal names become neighbours:
    // 7, 3, 7 sorts to 3, 7, 7 and reports 7 once, while a name given three times is reported
    // twice. The repeated entities are already in the list by then.
    std::vector<int> sorted = names;
    heap_sort(sorted);
    for (size_t i = 1; i < sorted.size(); i++)
        if (sorted[i] == sorted[i - 1]) c_name_error(205, sorted[i], 204, node.line_number);
}

bool s_entity::same(const s_entity *other) const {
    return other && identifier == other->identifier && same_type(type, other->type);
}

// ====== Sameness with the stored declaration ======

void s_feat::report_changed() const {
    // The change is charged to the class pass 1 is working on, so crnt_class must already be the
    // class that declares this feature.
    int32_t cls = globals::npass1().crnt_class;
    mgrs::dep_mgr().signature_changed(cls, feature_name->identifier);
    mgrs::class_mgr().mark_changed(cls);
}

bool s_feat::same(const s_feat &stored) const {
    if (same_type(type, stored.type)) return true;
    report_changed();
    return false;
}

bool s_attr::same(const s_feat &stored) const {
    // The base comparison runs first, so a changed type is reported even when the stored feature
    // is of another kind.
    return s_feat::same(stored) && dynamic_cast<const s_attr *>(&stored);
}

bool s_const::same(const s_feat &stored) const {
    auto c = dynamic_cast<const s_const *>(&stored);
    // A different value alone makes the constants differ without reporting a signature change.
    return s_feat::same(stored) && c && c->value == value;
}

// Only the argument types count: renaming an argument changes no client.
static bool same_argument_types(const ref_list<s_entity> &a, const ref_list<s_entity> &b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); i++)
        if (!same_type(a[i]->type, b[i]->type)) return false;
    return true;
}

bool s_rout::same(const s_feat &stored) const {
    auto r = dynamic_cast<const s_rout *>(&stored);
    // A stored feature that is not a routine counts as having no arguments, so an attribute
    // replaced by an argumentless function of the same type still compares as the same.
    bool arguments = r ? same_argument_types(formal_args, r->formal_args) : formal_args.empty();
    if (!arguments) report_changed();
    // Evaluated before the && so that a changed result type is looked for and reported even when
    // the arguments already differ.
    bool result = s_feat::same(stored);
    return arguments && result;
}

// ====== Short forms ======

ref<sh_fdesc> s_feat::make_short() const {
    ::flags &f = globals::flags();
    // A procedure has no type to register.
    if (type) type->pass1(true);
    auto d = std::make_shared<sh_fdesc>();
    d->make(*feature_name, type);
    if (feature_name->is_frozen) f.set_frozen();
    f.set_line_number(line_number);
    f.set_obsolete_msg(obsolete_msg);
    f.set_exported_to(exported_to);
    return d;
}

ref<sh_fdesc> s_attr::make_short() const {
    // The base call comes first in each override; the override then adds its own marks to the one
    // shared flags builder. A once routine thus collects the routine mark and the once mark.
    auto d = s_feat::make_short();
    globals::flags().set_attribute();
    return d;
}

ref<sh_fdesc> s_const::make_short() const {
    auto d = s_feat::make_short();
    globals::flags().set_constant();
    globals::flags().set_value(value);
    return d;
}

ref<sh_fdesc> s_rout::make_short() const {
    auto d = s_feat::make_short();
    ::flags &f = globals::flags();
    f.set_routine();
    // Set only for a non-empty precondition written without "require else"; the postcondition flag
    // follows the same rule with "ensure then".
    if (!preconditions.empty() && !require_else) f.set_simple_require();
    if (!postconditions.empty() && !ensure_then) f.set_simple_ensure();
    for (auto &a : formal_args)
        if (a->type) a->type->pass1(true);
    d->set_formal_args(formal_args);
    return d;
}

ref<sh_fdesc> s_d_rout::make_short() const {
    auto d = s_rout::make_short();
    globals::flags().set_deferred();
    return d;
}

ref<sh_fdesc> s_e_rout::make_short() const {
    auto d = s_rout::make_short();
    // Locals are registered with false, where result and argument types pass true. There is no
    // null test, so every local must have its type by now.
    for (auto &l : locals) l->type->pass1(false);
    return d;
}

ref<sh_fdesc> s_o_rout::make_short() const {
    auto d = s_e_rout::make_short();
    globals::flags().set_once();
    return d;
}

ref<sh_fdesc> s_x_rout::make_short() const {
    auto d = s_e_rout::make_short();
    globals::flags().set_external();
    return d;
}
