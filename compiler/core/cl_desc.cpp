// Class descriptors: their updates in passes 1 and 2, the graph walks over heirs, the
// feature queries and the stored form.
#include "cl_desc.h"

#include <algorithm>

#include "call_mgr.h"
#include "class_mgr.h"
#include "comp_mgr.h"
#include "dep_mgr.h"
#include "err_hdl.h"
#include "fl_fdesc.h"
#include "flags.h"
#include "flat_if.h"
#include "mgrs.h"
#include "rt_bridge.h"
#include "s_class.h"
#include "s_type.h"
#include "str_mgr.h"
#include "vers_mgr.h"

// The names follow the order in which write puts the fields. Two of them take two entries in the
// record: new_feat_list a flag and a list, source_size two integers.
static persistent_class<cl_desc> registered(
        "cl_desc",
        "attr_count base_class changed clients cr_clients cr_suppliers deferred_status depth effective_heirs "
        "expandable expanded_status has_flat heirs hfile_status interface_status is_invariant mark name "
        "new_feat_list obsolete_msg own_routines parents path renames_attr source_size source_time suppliers "
        "used");
static persistent_class<cl_body>
        registered_body("cl_body", "classtype const_list creation_procs feat_list parent_types");

namespace {

class_mgr &classes() { return mgrs::class_mgr(); }

}  // namespace

// Keeps a code list strictly ascending and free of duplicates. The binary searches here and in
// erase depend on that order, and read_codes refuses a stored list that breaks it.
void cl_desc::insert(code_list &list, int32_t code) {
    auto it = std::lower_bound(list.begin(), list.end(), code);
    if (it == list.end() || *it != code) list.insert(it, code);
}

// A code that is not in the list is left without a report, so callers need not test first.
void cl_desc::erase(code_list &list, int32_t code) {
    auto it = std::lower_bound(list.begin(), list.end(), code);
    if (it != list.end() && *it == code) list.erase(it);
}

// A generic expansion is named "_" + type codes + "_" + the base class name.
void cl_desc::make(int32_t cls) {
    // The graph walks use mark as a colour: W for a class not yet visited, G for one whose heirs
    // are being walked, B for one that is done.
    mark = 'W';
    used = true;
    name = base_class = cls;
    std::string text = mgrs::str_mgr().text_of(cls);
    // For "_i_array" the second underscore is at 2, so the base class is "array". The bound on i
    // asks for at least one character after that underscore; "_i_" fails it and stays its own base
    // class.
    if (text.size() >= 3 && text[0] == '_') {
        size_t i = text.find('_', 1);
        if (i != std::string::npos && i <= text.size() - 2)
            base_class = mgrs::str_mgr().class_code(text.substr(i + 1));
    }
    feat_list.clear();
    // An empty table is interned instead of leaving the reference null, because cl_body::read
    // requires a constant list in every record.
    const_list = classes().intern_conlist({});
}

// A class whose features changed since it was last flattened stays so: a run that failed
// after the change, before the class's pass 2, left its features half made, and only the
// flattening that the mark brings makes them whole.
void cl_desc::reset_relations() {
    suppliers.clear();
    cr_suppliers.clear();
    parents.clear();
    has_flat = !changed;
}

// ====== Pass 1 ======

void cl_desc::set_path(int32_t path_code) {
    std::string text = mgrs::str_mgr().text_of(path_code);
    auto [time, size] = rt_bridge::file_status(text);
    // The manager gets the old path, time and size next to the new ones, so the fields may be
    // overwritten only after this call.
    mgrs::comp_mgr().source_changed(name, path, source_time, source_size, path_code, time, size);
    path = path_code;
    source_time = time;
    source_size = size;
}

// This setter and the three after it report the old and the new value to the compilation manager
// first and assign last; assigning earlier would make both values equal.
void cl_desc::set_interface_status(bool b) {
    mgrs::comp_mgr().interface_status_changed(name, interface_status, b);
    interface_status = b;
}

void cl_desc::set_hfile_status(bool b) {
    mgrs::comp_mgr().hfile_status_changed(name, hfile_status, b);
    hfile_status = b;
}

void cl_desc::set_expanded_status(bool b) {
    mgrs::comp_mgr().expanded_status_changed(name, expanded_status, b);
    expanded_status = b;
}

void cl_desc::set_deferred_status(bool b) {
    mgrs::comp_mgr().deferred_status_changed(name, deferred_status, b);
    deferred_status = b;
}

// The class's obsolete message gives no reason of its own: clients see it when they are translated.
void cl_desc::set_obsolete_msg(int32_t code) { obsolete_msg = code; }

void cl_desc::set_classtype(ref<s_type> type) {
    // The features part must be in memory before one of its fields is set: take_body replaces all
    // five fields and would overwrite a type assigned earlier.
    need_body();
    // The first type a class gets is no change. Losing a type, or getting one that is not the
    // same, is.
    if (classtype && (!type || !type->same(classtype.get()))) mgrs::comp_mgr().classtype_changed(name);
    classtype = std::move(type);
}

// The conformance checks of the classes translated before read the parent types: a change
// brings them back.
void cl_desc::set_parent_types(const ref_list<s_type> &types) {
    need_body();
    // The lists are compared place by place, so a new order of the same parents counts as a
    // change, and so does a null entry on either side.
    bool differs = types.size() != parent_types.size();
    for (size_t i = 0; !differs && i < types.size(); i++)
        differs = !types[i] || !parent_types[i] || !types[i]->same(parent_types[i].get());
    if (differs) mgrs::dep_mgr().parents_changed(name);
    parent_types = types;
}

// A clause "creation {} p" exports p to no class, as "feature {}" does for a feature.
void cl_desc::set_creation_procs(const ref_list<s_crlist> &clauses) {
    need_body();
    creation_table table;
    for (const auto &clause : clauses) {
        std::vector<int32_t> clients(clause->exported_to.begin(), clause->exported_to.end());
        if (clients.empty()) clients.push_back(mgrs::none_class_code());
        auto e = classes().intern_explist(std::move(clients));
        for (int32_t f : clause->features) {
            // The table is sorted by feature for the binary search in creation_entry. A feature
            // named in two clauses gets two entries, the later clause's in front, and that is the
            // one creation_entry finds.
            auto at = std::lower_bound(table.begin(), table.end(), f,
                                       [](const auto &entry, int32_t key) { return entry.first < key; });
            table.insert(at, {f, e});
        }
    }
    // The tables are compared by feature and by the content of the export lists, so the same
    // clauses read again give no reason to recompile.
    bool differs = table.size() != creation_procs.size();
    for (size_t i = 0; !differs && i < table.size(); i++)
        differs = table[i].first != creation_procs[i].first ||
                table[i].second->compare(*creation_procs[i].second) != 0;
    // Pass 2 checks the creation procedures against the flat form and decides whether the
    // class is expandable: a clause that changed needs it even where the short form did not.
    if (differs) {
        mgrs::comp_mgr().set_reason(name, 2);
        mgrs::comp_mgr().mark_creation_clients(name);
    }
    creation_procs = std::move(table);
}

// Puts a feature found in pass 1 into the table. A new or different descriptor sets changed and
// clears has_flat, which asks for pass 2; an equal one leaves both as they are.
void cl_desc::put_feature(const ::flags &f) {
    need_body();
    auto fresh = std::make_shared<fdesc>();
    fresh->make_from_flags(f);
    int32_t n = f.featurename;
    auto it = feat_list.find(n);
    if (it == feat_list.end()) {
        has_flat = false;
        changed = true;
        feat_list.emplace(n, classes().intern_fdesc(fresh));
        return;
    }
    const fdesc &old = *it->second;
    // This has to come before the comparison: what fresh takes over from the old descriptor can
    // then no longer make the two differ.
    fresh->keep_flat_parts(old);
    if (old.compare(*fresh) == 0) return;
    changed = true;
    has_flat = false;
    if (old.flags != fresh->flags) mgrs::dep_mgr().feature_flags_changed(name, n, old.flags, fresh->flags);
    // Pointers are compared here, not contents, so two equal lists count as unchanged only when
    // they are one shared object.
    if (old.export_list != fresh->export_list) mgrs::dep_mgr().export_changed(name, n);
    if (old.last_redefinition != fresh->last_redefinition) mgrs::dep_mgr().touch_seed(old.last_redefinition);
    // The entry is replaced last because old refers to the descriptor it holds, which the
    // assignment may free.
    it->second = classes().intern_fdesc(fresh);
}

void cl_desc::ensure_parent_any() {
    int32_t any = mgrs::any_class_code();
    // ANY must not become its own parent, and GENERAL is left without one too. Every other class
    // that names no parent inherits from ANY.
    if (name != any && name != mgrs::general_class_code() && parents.empty()) classes().add_parent(name, any);
    // The heirs are marked along with the class because their flat forms contain its features.
    if (changed) {
        mgrs::comp_mgr().set_reason(name, 2);
        mgrs::comp_mgr().mark_heirs(name);
    }
}

// ====== Pass 2 ======

void cl_desc::start_pass2() {
    // Opens pass 2 for the class. The calls must come in the order start_pass2, put_flat_feature
    // for each feature of the flat form, then end_pass2, or abandon_pass2 when the pass is given
    // up.
    need_body();
    own_routines.clear();
    // The empty list does double duty: its presence says that pass 2 is under way, and its content
    // will be the names that the new flat form has.
    new_feat_list.emplace();
    for (const auto &[n, f] : feat_list) mgrs::vers_mgr().forget_seed(n * fdesc::seed_factor + name);
    // The constants left feat_list at the end of the last pass 2. They come back so that
    // put_flat_feature finds their old descriptors; otherwise each unchanged constant would look
    // new and set changed.
    for (const auto &[n, f] : const_list->features) feat_list.emplace(n, f);
    // The old value is kept for end_pass2, which compares it with the new one, and for
    // abandon_pass2, which restores it.
    expandable_before_pass2 = expandable;
    // With no creation procedure or a single one the class starts as expandable; put_flat_feature
    // withdraws that if the procedure takes arguments. Two or more rule it out at once.
    expandable = creation_procs.size() < 2;
}

// Takes one feature of the new flat form: checks it against the creation rules, compares it with
// the descriptor in the table and tells the dependency manager which aspects differ, so that only
// the classes that rely on them are affected.
void cl_desc::put_flat_feature(fl_fdesc &fl) {
    need_body();
    ::err_hdl &errors = mgrs::err_hdl();
    int32_t f = fl.flags, n = fl.final_name;
    auto text = [n] { return mgrs::str_mgr().text_of(n); };
    if ((f & fl_fdesc::written_here) && (f & fdesc::routine_bit) && !(f & fdesc::deferred_bit))
        insert(own_routines, n);
    if (is_creation_proc(n)) {
        if (f & fdesc::once_bit) errors.vgcc6_once_creation_proc(text());
        // The result type and the formal arguments are read only after the signature has been
        // loaded.
        fl.load_signature();
        if (fl.type) errors.vgcc6_function_creation_proc(text());
        if (!fl.formal_args.empty()) {
            if (expandable) mgrs::comp_mgr().mark_creation_clients(name);
            expandable = false;
        }
    }
    // The test runs for each feature. An expanded class with two creation procedures is therefore
    // reported at its first flat feature, whichever that is, and the report carries that feature's
    // name.
    if (expanded_status && !expandable) errors.vgcp4_expanded_creation_args(text());
    auto fresh = std::make_shared<fdesc>();
    auto version = fresh->make_from_fl_fdesc(fl);
    // An inherited feature that nothing changed equals the version's descriptor, which is
    // interned as every stored one is: it needs no search of the interning set.
    auto interned = [&] {
        return version && version->compare(*fresh) == 0 ? version : classes().intern_fdesc(fresh);
    };
    // The name is noted before the early returns below, since end_pass2 removes every feature
    // missing from this list, even one that did not change.
    insert(*new_feat_list, n);
    if (fl.new_signature) {
        mgrs::dep_mgr().signature_changed(name, n);
        changed = true;
    }
    auto it = feat_list.find(n);
    if (it == feat_list.end()) {
        changed = true;
        feat_list.emplace(n, interned());
        return;
    }
    const fdesc &old = *it->second;
    if (old.compare(*fresh) == 0) return;
    changed = true;
    ::dep_mgr &deps = mgrs::dep_mgr();
    if (old.flags != fresh->flags) deps.feature_flags_changed(name, n, old.flags, fresh->flags);
    if (old.export_list != fresh->export_list) deps.export_changed(name, n);
    if (old.value != fresh->value) deps.constant_changed(name, n);
    // The seed touched is that of the old version, which can be read only until the entry is
    // replaced below.
    if (old.last_redefinition != fresh->last_redefinition || old.origin_and_seed != fresh->origin_and_seed) {
        deps.version_changed(name, n);
        deps.touch_seed(old.last_redefinition);
    }
    it->second = interned();
}

// The flat form stays in feat_list: only the features gone and the constants leave it, at the
// end, so that what the reports look at sees the table as it was.
void cl_desc::end_pass2() {
    // Closes pass 2. It must follow start_pass2 and the whole flat form, because a feature not in
    // new_feat_list is treated as removed.
    need_body();
    conlist::table constants;
    int32_t count = 0;
    bool attribute_removed = false;
    code_list leaving;
    static const code_list none;
    const code_list &fresh = new_feat_list ? *new_feat_list : none;
    auto x = fresh.begin();
    // Both sequences ascend, so one walk side by side is enough. With new names 3 and 7 and a
    // table of 3, 5 and 7, the names 3 and 7 match, while at 5 the iterator already stands on 7
    // and 5 is removed.
    for (const auto &[y, d] : feat_list) {
        while (x != fresh.end() && *x < y) ++x;
        if (x == fresh.end() || *x != y) {
            if (d->flags & fdesc::attribute_bit) attribute_removed = true;
            remove_feature(y);
            changed = true;
            leaving.push_back(y);
            continue;
        }
        if (d->flags & fdesc::attribute_bit) count++;
        if (d->flags & fdesc::constant_bit) {
            constants.emplace_hint(constants.end(), y, d);
            leaving.push_back(y);
        }
        ++x;
    }
    // The count alone is not enough: a class that loses one attribute and gains another still has
    // the same number, but its layout is different.
    if (attr_count != count || attribute_removed) {
        mgrs::dep_mgr().layout_changed(name);
        mgrs::comp_mgr().mark_heirs(name);
    }
    if (changed) mgrs::comp_mgr().mark_heirs(name);
    if (expandable != expandable_before_pass2) mgrs::comp_mgr().mark_creation_clients(name);
    // The names were collected during the walk and leave together here, because erasing inside the
    // loop would disturb the table being walked. They are in ascending order, as the walk met
    // them.
    feat_list.erase(leaving);
    const_list = classes().intern_conlist(std::move(constants));
    new_feat_list.reset();
    attr_count = count;
    // The marks are set only once the table is complete. A run that stops earlier leaves changed
    // set, and reset_relations then asks for a new flattening.
    has_flat = true;
    changed = false;
}

// Gives up a pass 2 that did not reach its end, and does nothing when none is under way.
// Descriptors already replaced stay in the table, so a class that changed loses has_flat and will
// be flattened again.
void cl_desc::abandon_pass2() {
    if (!new_feat_list) return;
    expandable = expandable_before_pass2;
    new_feat_list.reset();
    if (changed) has_flat = false;
}

// Tells the version, dependency and call managers that the feature is gone. The table entry itself
// stays until end_pass2 erases it.
void cl_desc::remove_feature(int32_t feature) {
    mgrs::vers_mgr().forget_seed(feature * fdesc::seed_factor + name);
    mgrs::dep_mgr().feature_removed(name, feature);
    mgrs::call_mgr().forget_feature(name, feature);
}

// ====== Graph walks ======

int32_t cl_desc::top_sort_visit(std::vector<int32_t> &stack) {
    // A grey class is still on the path being walked, so reaching it again closes a cycle. It is
    // pushed a second time to make the path in the report end where the cycle began, as in A, B,
    // A.
    if (mark == 'G') {
        stack.push_back(name);
        mgrs::err_hdl().set_path(classes().path_string(name));
        mgrs::err_hdl().set_linenr(0);
        mgrs::err_hdl().vhpr1_inheritance_cycle(stack,
                                                [](int code) { return mgrs::str_mgr().text_of(code); });
    }
    // A class reached through a second parent is not walked again; its depth is already known.
    if (mark == 'B') return depth;
    stack.push_back(name);
    mark = 'G';
    effective_heirs.clear();
    // Starting from -1 gives a class without heirs depth 0. A class whose heirs have depths 0 and
    // 2 gets 3, one more than the deepest.
    int32_t deepest = -1;
    for (int32_t h : heirs) {
        cl_desc &heir = classes().desc(h);
        deepest = std::max(deepest, heir.top_sort_visit(stack));
        // A deferred heir is replaced by its own effective heirs. Its list is complete by now,
        // since the visit above has finished with it.
        if (heir.deferred_status)
            add_effective_heirs(heir.effective_heirs);
        else if (h != mgrs::none_class_code())
            insert(effective_heirs, h);
    }
    depth = deepest + 1;
    // The class is queued after all its heirs have been, with a depth greater than any of theirs.
    classes().enqueue_sorted(name, depth);
    mark = 'B';
    stack.pop_back();
    return depth;
}

// Finds whether all heirs keep the attributes as this class has them. The marks must be back at W
// before this walk, because top_sort_visit leaves them at B and a class with another mark keeps
// its old answer.
void cl_desc::compute_invariance() {
    if (mark != 'W') return;
    mark = 'G';
    bool inv = true;
    for (int32_t h : heirs) {
        if (h == mgrs::none_class_code()) continue;
        cl_desc &heir = classes().desc(h);
        heir.compute_invariance();
        // One heir that renames an attribute, has another number of them or is itself not
        // invariant is enough. The loop still goes on, so that the remaining heirs are computed
        // too.
        if (!heir.is_invariant || heir.renames_attr || heir.attr_count != attr_count) inv = false;
    }
    // An expanded class is invariant whatever its heirs do. This comes after the loop so that the
    // heirs get their own answers first.
    if (expanded_status) inv = true;
    if (inv != is_invariant) mgrs::dep_mgr().attr_status_changed(name, is_invariant, inv);
    mark = 'B';
    is_invariant = inv;
}

// Codes are inserted, not appended: a class that inherits along several paths must appear once.
void cl_desc::add_effective_heirs(const code_list &list) {
    for (int32_t h : list)
        if (h != mgrs::none_class_code()) insert(effective_heirs, h);
}

// ====== Features ======

ref<flat_if> cl_desc::flat_form() const {
    need_body();
    // Null means that the class has no valid flat form, which is not the same as a flat form
    // without features.
    if (!has_flat) return nullptr;
    auto flat = std::make_shared<flat_if>();
    flat->make();
    flat->set_classname(name);
    flat->set_classtype(classtype);
    auto put = [&](int32_t n, const fdesc &d) {
        auto f = std::make_shared<fl_fdesc>();
        f->make_from_fdesc(name, n, d);
        flat->put(f);
    };
    // Both tables are needed for the whole flat form, since end_pass2 moves the constants out of
    // feat_list.
    for (const auto &[n, d] : feat_list) put(n, *d);
    for (const auto &[n, d] : const_list->features) put(n, *d);
    return flat;
}

ref_list<fl_fdesc> cl_desc::attributes() const {
    need_body();
    ref_list<fl_fdesc> list;
    // An empty list may mean that the class is not flattened or that it has no attributes; the
    // caller cannot tell which from the result.
    if (!has_flat) return list;
    for (const auto &[n, d] : feat_list) {
        if (!(d->flags & fdesc::attribute_bit)) continue;
        auto f = std::make_shared<fl_fdesc>();
        f->make_from_fdesc(name, n, *d);
        list.push_back(f);
    }
    return list;
}

// Null stands both for a feature the class does not have and for one not exported to the client.
// The descriptor returned is a new object, made from the stored one.
ref<fl_fdesc> cl_desc::feature_for_client(int32_t client, int32_t feature) const {
    auto d = fdesc_of(feature);
    if (!d || !passes_export_test(client, *d->export_list)) return nullptr;
    auto f = std::make_shared<fl_fdesc>();
    f->make_from_fdesc(name, feature, *d);
    return f;
}

std::shared_ptr<fdesc> cl_desc::fdesc_of(int32_t feature) const {
    need_body();
    // feat_list is searched first because it holds the newer descriptor of a constant while pass 2
    // has it in both tables.
    auto it = feat_list.find(feature);
    if (it != feat_list.end()) return it->second;
    return const_list ? const_list->item(feature) : nullptr;
}

std::optional<feature_fact> cl_desc::fact_of(int32_t feature) const {
    // While the features part is not loaded, the stored facts answer instead. Queries about flags
    // and versions thus do not cause the body to be read.
    if (body_pending) {
        const feature_fact *f = classes().stored_fact(name, feature);
        return f ? std::optional(*f) : std::nullopt;
    }
    auto f = fdesc_of(feature);
    return f ? std::optional(feature_fact{feature, f->flags, f->last_redefinition}) : std::nullopt;
}

// An unknown feature gives 0, so every test of a flag bit on it fails without a separate check.
int32_t cl_desc::flags_of(int32_t feature) const {
    auto f = fact_of(feature);
    return f ? f->flags : 0;
}

std::shared_ptr<explist> cl_desc::export_list_of(int32_t feature) const {
    auto f = fdesc_of(feature);
    return f ? f->export_list : nullptr;
}

int32_t cl_desc::obsolete_msg_of(int32_t feature) const {
    auto f = fdesc_of(feature);
    return f ? f->obsolete_msg : 0;
}

// Unlike the queries for flags and obsolete messages, this one gives -1 for an unknown feature.
int32_t cl_desc::value_of(int32_t feature) const {
    auto f = fdesc_of(feature);
    return f ? f->value : -1;
}

bool cl_desc::is_constant_feature(int32_t feature) const { return flags_of(feature) & fdesc::constant_bit; }

// Gives the seed of the routine body that runs for the feature in this class, or 0 when there is
// none: the feature is unknown, deferred or not a routine.
int32_t cl_desc::implementation_seed(int32_t feature) const {
    auto f = fact_of(feature);
    if (!f || !(f->flags & fdesc::routine_bit) || (f->flags & fdesc::deferred_bit)) return 0;
    return f->last_redefinition;
}

// True when the version in use carries this class's own seed under the same name, so an inherited
// body gives false.
bool cl_desc::is_original_routine(int32_t feature) const {
    auto f = fact_of(feature);
    return f && (f->flags & fdesc::routine_bit) &&
            f->last_redefinition == feature * fdesc::seed_factor + name;
}

// The pointer leads into creation_procs and holds only until that table is replaced.
const std::shared_ptr<explist> *cl_desc::creation_entry(int32_t feature) const {
    need_body();
    auto it = std::lower_bound(creation_procs.begin(), creation_procs.end(), feature,
                               [](const auto &entry, int32_t key) { return entry.first < key; });
    return it != creation_procs.end() && it->first == feature ? &it->second : nullptr;
}

bool cl_desc::is_creation_proc(int32_t feature) const { return creation_entry(feature) != nullptr; }

// The export test: the client itself or its base class inherits from a listed class.
bool cl_desc::is_creation_proc_for(int32_t client, int32_t feature) const {
    auto e = creation_entry(feature);
    return e && passes_export_test(client, **e);
}

bool cl_desc::passes_export_test(int32_t client, const explist &exports) {
    // Client 0 and GENERAL pass whatever the list says.
    if (client == 0 || client == mgrs::general_class_code()) return true;
    // The base class is tested as well as the client, so that a generic expansion such as
    // "_i_array" may use what is exported to "array".
    return exports.has_client(classes().base_class(client)) || exports.has_client(client);
}

// ====== Stored form ======

namespace {

void write_codes(record_writer &w, const cl_desc::code_list &list) { w.integers(list); }

// A list that is not strictly ascending was never written by this class.
cl_desc::code_list read_codes(record_reader &r) {
    cl_desc::code_list list = r.integers();
    if (std::adjacent_find(list.begin(), list.end(), std::greater_equal<>()) != list.end())
        throw damaged_record("class codes out of order");
    return list;
}

}  // namespace

void cl_body::write(record_writer &w) const {
    w.ref(classtype);
    w.ref(const_list);
    w.integer(static_cast<int32_t>(creation_procs.size()));
    for (const auto &[n, e] : creation_procs) {
        w.integer(n);
        w.ref(e);
    }
    w.integer(static_cast<int32_t>(feat_list.size()));
    for (const auto &[n, f] : feat_list) {
        w.integer(n);
        w.ref(f);
    }
    w.integer(static_cast<int32_t>(parent_types.size()));
    for (const auto &t : parent_types) w.ref(t);
}

void cl_body::read(record_reader &r) {
    r.ref(classtype);
    // The class type may be absent, but a record without a constant list is refused.
    r.ref_required(const_list);
    // The table gets its full size before any reference is read, so its entries stay where they
    // are until the reader fills them.
    creation_procs.resize(r.checked_count(r.integer(), 8));
    for (size_t i = 0; i < creation_procs.size(); i++) {
        creation_procs[i].first = r.integer();
        // Equal neighbours are accepted here, unlike in the feature table below, because a feature
        // named in two creation clauses has two entries.
        if (i > 0 && creation_procs[i].first < creation_procs[i - 1].first)
            throw damaged_record("creation procedures out of order");
        r.ref_required(creation_procs[i].second);
    }
    // The reader may fill a reference when the record ends: the entries must not move before.
    size_t features = r.checked_count(r.integer(), 8);
    feat_list.clear();
    feat_list.reserve(features);
    for (int32_t last = 0; features > 0; features--) {
        int32_t n = r.integer();
        if (feat_list.size() > 0 && n <= last) throw damaged_record("features out of order");
        r.ref_required(feat_list.append(n));
        last = n;
    }
    parent_types.resize(r.checked_count(r.integer(), 4));
    for (auto &t : parent_types) r.ref_required(t);
}

// Each method that touches the class type, the constants, the creation procedures, the feature
// table or the parent types directly has to call this first. After the first load it costs only
// the test.
void cl_desc::need_body() const {
    if (body_pending) classes().load_body(name);
}

// The tables are copied but the descriptors and types in them are shared with the class.
cl_body cl_desc::body() const {
    need_body();
    cl_body b;
    b.classtype = classtype;
    b.const_list = const_list;
    b.creation_procs = creation_procs;
    b.feat_list = feat_list;
    b.parent_types = parent_types;
    return b;
}

// Lists name, flags and version of each feature in ascending order of name, with the constants
// merged in.
std::vector<feature_fact> cl_desc::facts() const {
    need_body();
    std::vector<feature_fact> list;
    for (const auto &[n, f] : feat_list) list.push_back({n, f->flags, f->last_redefinition});
    if (const_list) {
        // A constant is found in feat_list first while pass 2 has both.
        size_t features = list.size();
        for (const auto &[n, f] : const_list->features)
            if (!feat_list.count(n)) list.push_back({n, f->flags, f->last_redefinition});
        // Both parts are already sorted, so a merge is enough: 2 and 9 from the features and 5
        // from the constants give 2, 5, 9.
        std::inplace_merge(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(features), list.end(),
                           [](const feature_fact &a, const feature_fact &b) { return a.name < b.name; });
    }
    return list;
}

// Replaces the whole features part and ends the pending state, so any change made to these fields
// before the load would be lost.
void cl_desc::take_body(cl_body &&b) {
    classtype = std::move(b.classtype);
    const_list = std::move(b.const_list);
    creation_procs = std::move(b.creation_procs);
    feat_list = std::move(b.feat_list);
    parent_types = std::move(b.parent_types);
    body_pending = false;
}

void cl_desc::write(record_writer &w) const {
    w.integer(attr_count);
    w.integer(base_class);
    w.boolean(changed);
    write_codes(w, clients);
    write_codes(w, cr_clients);
    write_codes(w, cr_suppliers);
    w.boolean(deferred_status);
    w.integer(depth);
    write_codes(w, effective_heirs);
    w.boolean(expandable);
    w.boolean(expanded_status);
    w.boolean(has_flat);
    write_codes(w, heirs);
    w.boolean(hfile_status);
    w.boolean(interface_status);
    w.boolean(is_invariant);
    w.character(mark);
    w.integer(name);
    // The flag keeps a pass 2 with no feature yet apart from no pass 2 at all; both write an empty
    // list.
    w.boolean(new_feat_list.has_value());
    write_codes(w, new_feat_list.value_or(code_list{}));
    w.integer(obsolete_msg);
    write_codes(w, own_routines);
    write_codes(w, parents);
    w.integer(path);
    w.boolean(renames_attr);
    // The 64-bit size goes out as two 32-bit halves, the low one first: 5000000000 becomes
    // 705032704 and 1.
    w.integer(static_cast<int32_t>(source_size));
    w.integer(static_cast<int32_t>(source_size >> 32));
    w.real(source_time);
    write_codes(w, suppliers);
    w.boolean(used);
}

// The features part stays in its own record until a query needs it.
void cl_desc::read(record_reader &r) {
    attr_count = r.integer();
    base_class = r.integer();
    changed = r.boolean();
    clients = read_codes(r);
    cr_clients = read_codes(r);
    cr_suppliers = read_codes(r);
    deferred_status = r.boolean();
    depth = r.integer();
    effective_heirs = read_codes(r);
    expandable = r.boolean();
    expanded_status = r.boolean();
    has_flat = r.boolean();
    heirs = read_codes(r);
    hfile_status = r.boolean();
    interface_status = r.boolean();
    is_invariant = r.boolean();
    mark = r.character();
    name = r.integer();
    bool in_pass2 = r.boolean();
    code_list fresh = read_codes(r);
    if (in_pass2) new_feat_list = std::move(fresh);
    obsolete_msg = r.integer();
    own_routines = read_codes(r);
    parents = read_codes(r);
    path = r.integer();
    renames_attr = r.boolean();
    // Each half passes through an unsigned type before it is widened. A low half of 3000000000 is
    // read as -1294967296, and widening that directly would set all the upper bits.
    uint64_t low = static_cast<uint32_t>(r.integer());
    uint64_t high = static_cast<uint32_t>(r.integer());
    source_size = static_cast<int64_t>(low | high << 32);
    source_time = r.real();
    suppliers = read_codes(r);
    used = r.boolean();
    body_pending = true;
}
