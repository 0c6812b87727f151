// The versions database: links recorded by pass 2, the versions sets derived from them,
// their reselection after pass 2 and the reasons that changed versions give.
#include "vers_mgr.h"

#include <algorithm>

#include "call_mgr.h"
#include "cl_desc.h"
#include "class_mgr.h"
#include "comp_mgr.h"
#include "dep_mgr.h"
#include "edbase.h"
#include "fdesc.h"
#include "mgrs.h"
#include "object_file.h"
#include "s_type.h"
#include "str_mgr.h"
#include "ulc_env.h"

static persistent_class<vers_mgr> registered("vers_mgr",
                                             "app_version attr_select has_version is_redef_by is_select_by "
                                             "is_unique loaded reselect_pending rout_select");

// Seeds of classes that left the system stay in links and tables until they are purged; the
// queries below never make a descriptor for them (which would bring the class back).
namespace {

int32_t class_of(int32_t seed) { return seed % fdesc::seed_factor; }
int32_t name_of(int32_t seed) { return seed / fdesc::seed_factor; }
cl_desc *in_system(int32_t cls) { return mgrs::class_mgr().known(cls); }

bool is_deferred_class(int32_t cls) {
    cl_desc *d = in_system(cls);
    return d && d->deferred_status;
}

int32_t flags_of(int32_t seed) {
    cl_desc *d = in_system(class_of(seed));
    return d ? d->flags_of(name_of(seed)) : 0;
}

bool is_alive(int32_t seed) {
    cl_desc *d = in_system(class_of(seed));
    return d && d->has_feature(name_of(seed));
}

bool is_routine(int32_t seed) { return flags_of(seed) & fdesc::routine_bit; }
bool is_attribute(int32_t seed) { return flags_of(seed) & fdesc::attribute_bit; }

bool is_constant(int32_t seed) {
    cl_desc *d = in_system(class_of(seed));
    return d && d->is_constant_feature(name_of(seed));
}

bool is_original_routine(int32_t seed) {
    cl_desc *d = in_system(class_of(seed));
    return d && d->is_original_routine(name_of(seed));
}

// The class's selector file must be written again.
void selectors_changed(int32_t cls) {
    if (in_system(cls)) mgrs::comp_mgr().set_reason(cls, 5);
}

// The sets of the class, in the order of their seeds.
template <class F> void for_class(const vers_mgr::set_table &table, int32_t cls, F &&f) {
    for (auto it = table.lower_bound(cls); it != table.end() && class_of(it->first) == cls; ++it)
        f(it->second);
}

void erase_class(vers_mgr::set_table &table, int32_t cls) {
    auto from = table.lower_bound(cls), to = from;
    while (to != table.end() && class_of(to->first) == cls) ++to;
    table.erase(from, to);
}

// The entries in the order of their seeds, as the stored form and reselect take them; the
// entries themselves stay in the table, which must outlive the list.
std::vector<vers_mgr::set_table::const_iterator> by_seed(const vers_mgr::set_table &table) {
    std::vector<vers_mgr::set_table::const_iterator> entries;
    entries.reserve(table.size());
    for (auto it = table.begin(); it != table.end(); ++it) entries.push_back(it);
    std::sort(entries.begin(), entries.end(), [](auto a, auto b) { return a->first < b->first; });
    return entries;
}

void take(std::shared_ptr<one2many> &slot, std::shared_ptr<one2many> stored, int32_t modulus) {
    slot = std::move(stored);
    if (!slot) {
        slot = std::make_shared<one2many>();
        slot->make(modulus);
    }
}

}  // namespace

// The moduli spread the heir seeds: most links keep a version, few redeclare, fewer select.
void vers_mgr::make(const std::string &path) {
    auto old = std::dynamic_pointer_cast<vers_mgr>(retrieve(path));
    if (!old) old = std::make_shared<vers_mgr>();
    app_version = std::move(old->app_version);
    attr_select = std::move(old->attr_select);
    take(has_version, old->has_version, 51);
    take(is_redef_by, old->is_redef_by, 7);
    take(is_select_by, old->is_select_by, 3);
    is_unique = std::move(old->is_unique);
    reselect_pending = old->reselect_pending;
    earlier_flattening = reselect_pending;
    flattened.clear();
    naming_classes.reset();
    rout_select = std::move(old->rout_select);
    temp_worklist.reset();
}

void vers_mgr::store(const std::string &path) {
    is_redef_by->flush();
    is_select_by->flush();
    has_version->flush();
    manager::store(path);
}

// ====== Links ======

void vers_mgr::forget_seed(int32_t seed) {
    for (auto *r : {&is_redef_by, &is_select_by, &has_version}) (*r)->remove_all_to(seed);
}

void vers_mgr::flattening_failed() {
    for (int32_t heir : linked_in_flattening) forget_seed(heir);
    linked_in_flattening.clear();
}

void vers_mgr::forget_class(int32_t cls) {
    touched = true;
    for (auto *r : {&is_redef_by, &is_select_by, &has_version}) (*r)->remove_class(cls);
    auto of_class = [cls](int32_t seed) { return class_of(seed) == cls; };
    std::erase_if(is_unique, of_class);
    std::erase_if(app_version, [&](const auto &entry) { return of_class(entry.first); });
    erase_class(rout_select, cls);
    erase_class(attr_select, cls);
    mgrs::dep_mgr().forget_sel_from_class(cls);
}

// ====== Versions ======

int32_t vers_mgr::lookup_version(const std::map<int32_t, int32_t> &table, int32_t seed) {
    auto it = table.find(seed);
    if (it != table.end()) return it->second;
    cl_desc *d = in_system(class_of(seed));
    int32_t implementation = d ? d->implementation_seed(name_of(seed)) : 0;
    return implementation != 0 ? implementation : seed;
}

// Depth first over the heirs: a deferred class contributes no version of its own, its heirs do.
void vers_mgr::collect_versions(int32_t seed, versions &set) {
    temp_worklist->insert(seed);
    for (auto *relation : {&is_redef_by, &has_version, &is_select_by}) {
        bool selects = relation == &is_select_by;
        for (int32_t heir : (*relation)->image_of(seed)) {
            int32_t cls = class_of(heir);
            if (in_system(cls) && !is_deferred_class(cls)) {
                if (selects)
                    set.select(cls, app_version_of(heir));
                else
                    set.put_version(cls, app_version_of(heir));
            }
            if (!temp_worklist->count(heir)) collect_versions(heir, set);
        }
    }
}

// The selector is set first, so that a clash found while collecting names the feature.
std::shared_ptr<versions> vers_mgr::collected(int32_t seed) {
    auto set = std::make_shared<versions>();
    set->make();
    set->set_selector(seed);
    temp_worklist.emplace();
    set->begin_collection();
    try {
        collect_versions(seed, *set);
    } catch (...) {
        temp_worklist.reset();
        throw;
    }
    temp_worklist.reset();
    set->end_collection();
    return set;
}

bool vers_mgr::update_routine(int32_t seed) {
    touched = true;
    if (is_unique.count(seed)) return true;
    if (rout_select.count(seed)) return false;
    int32_t cls = class_of(seed);
    auto set = collected(seed);
    int32_t applicable = app_version_of(seed);
    if (!is_deferred_class(cls)) set->put_version(cls, applicable);
    bool same = set->all_same();
    if (same && set->app_version != applicable) {
        app_version[seed] = set->app_version;
        applicable = set->app_version;
    }
    set->check_clashes();
    mgrs::call_mgr().forget_selector(seed);
    if (!reselecting) selectors_changed(cls);
    if (same) {
        is_unique.insert(seed);
        if (flags_of(applicable) & fdesc::deferred_bit) mgrs::comp_mgr().add_not_implemented(applicable);
        return true;
    }
    rout_select[seed] = set;
    set->notify_calls();
    return false;
}

bool vers_mgr::update_attribute(int32_t seed) {
    touched = true;
    int32_t cls = class_of(seed);
    if (mgrs::env().optimize) {
        cl_desc *d = in_system(cls);
        if (d && d->is_invariant) return true;
    }
    if (attr_select.count(seed)) return false;
    auto set = collected(seed);
    set->put_version(cls, seed);
    set->check_clashes();
    if (!reselecting) selectors_changed(cls);
    attr_select[seed] = set;
    renew_sel_from_class(cls);
    return false;
}

// Only attribute sets name classes whose layout their selectors read. The pairs of a class
// are rebuilt from all its sets, so replacing one set keeps those of the others.
void vers_mgr::renew_sel_from_class(int32_t cls) {
    if (deferred_renewals) {
        deferred_renewals->insert(cls);
        return;
    }
    std::vector<int32_t> classes;
    for_class(attr_select, cls, [&](const std::shared_ptr<versions> &set) { set->notify_dependencies(classes); });
    mgrs::dep_mgr().set_sel_from_class(cls, std::move(classes));
}

void vers_mgr::renew_deferred() {
    std::set<int32_t> classes = std::move(*deferred_renewals);
    deferred_renewals.reset();
    for (int32_t cls : classes) renew_sel_from_class(cls);
}

std::shared_ptr<versions> vers_mgr::selection_of(int32_t seed) const {
    if (auto it = rout_select.find(seed); it != rout_select.end()) return it->second;
    if (auto it = attr_select.find(seed); it != attr_select.end()) return it->second;
    return nullptr;
}

void vers_mgr::set_selection_type(int32_t seed, ref<s_type> type) {
    touched = true;
    if (auto set = selection_of(seed)) set->set_type(std::move(type));
}

std::vector<std::shared_ptr<versions>> vers_mgr::selections_of_class(int32_t cls) const {
    std::vector<std::shared_ptr<versions>> found;
    for (const auto *table : {&rout_select, &attr_select})
        for_class(*table, cls, [&](const std::shared_ptr<versions> &set) { found.push_back(set); });
    return found;
}

void vers_mgr::collect_redefined(int32_t seed, std::set<int32_t> &found) const {
    if (is_original_routine(seed)) {
        found.insert(seed);
        return;
    }
    std::vector<int32_t> up = has_version->coimage_of(seed);
    if (!up.empty()) {
        for (int32_t parent : up) collect_redefined(parent, found);
        return;
    }
    cl_desc *d = in_system(class_of(seed));
    int32_t implementation = d ? d->implementation_seed(name_of(seed)) : 0;
    if (implementation != 0 && is_original_routine(implementation)) found.insert(implementation);
}

std::optional<std::vector<int32_t>> vers_mgr::redefinitions_of(int32_t cls, int32_t name) const {
    std::vector<int32_t> parents = is_redef_by->coimage_of(name * fdesc::seed_factor + cls);
    if (parents.empty()) return std::nullopt;
    std::set<int32_t> found;
    for (int32_t p : parents) collect_redefined(p, found);
    return std::vector<int32_t>(found.begin(), found.end());
}

// Every seed that had a derived entry is visited again; a seed whose feature left the system, or
// turned from a routine into an attribute or back, is dropped, and its dependents are touched so
// that their calls are checked again and make the entry of its kind anew (a set kept in the table
// of the other kind would give a second selector of the seed, or a function selector for an
// attribute's seed). A class's selector file is written again where one of its sets appeared, went
// or changed, or where a set that stayed as it was names a class flattened in this run, whose
// features, parameters or type the file may print differently. With the optimisation, which
// selectors are written follows the call graph, and every file is written again. A set collected
// again with the same versions gives way to the one loaded, so that the run does not hold both
// copies of every set.
void vers_mgr::reselect() {
    touched = true;
    auto old_unique = std::move(is_unique);
    auto old_rout = std::move(rout_select);
    auto old_attr = std::move(attr_select);
    auto old_app = std::move(app_version);
    is_unique.clear();
    rout_select.clear();
    attr_select.clear();
    app_version.clear();
    dep_mgr &deps = mgrs::dep_mgr();
    deferred_renewals.emplace();
    naming_classes.reset();
    reselecting = true;
    try {
        for (int32_t seed : old_unique) {
            int32_t old_version = lookup_version(old_app, seed);
            if (!is_alive(seed) || is_attribute(seed)) {
                deps.touch_seed(old_version);
                continue;
            }
            bool unique = update_routine(seed);
            if (!unique || app_version_of(seed) != old_version) {
                deps.touch_seed(old_version);
                selectors_changed(class_of(seed));
            } else {
                selectors_may_change(seed, nullptr);
            }
        }
        for (auto entry : by_seed(old_rout)) {
            const auto &[seed, old_set] = *entry;
            int32_t old_version = lookup_version(old_app, seed);
            if (!is_alive(seed) || is_attribute(seed)) {
                deps.touch_seed(old_version);
                selectors_changed(class_of(seed));
                continue;
            }
            if (is_constant(seed)) {
                deps.touch_seed(old_version);
                selectors_changed(class_of(old_version));
                selectors_changed(class_of(seed));
            }
            if (update_routine(seed)) {
                deps.touch_seed(old_version);
                selectors_changed(class_of(seed));
                continue;
            }
            int32_t version = app_version_of(seed);
            if (version != old_version) deps.touch_seed(old_version);
            auto &set = rout_select.at(seed);
            set->set_type(old_set->type);
            if (!set->same_versions(*old_set)) {
                selectors_changed(class_of(version));
                selectors_changed(class_of(old_version));
                selectors_changed(class_of(seed));
            } else {
                selectors_may_change(seed, set.get());
                set = old_set;
            }
        }
        for (auto entry : by_seed(old_attr)) {
            const auto &[seed, old_set] = *entry;
            int32_t old_version = lookup_version(old_app, seed);
            int32_t cls = class_of(seed);
            if (!is_alive(seed) || is_routine(seed)) {
                deps.touch_seed(old_version);
                selectors_changed(cls);
                renew_sel_from_class(cls);
                continue;
            }
            if (is_constant(seed)) {
                deps.touch_seed(old_version);
                selectors_changed(class_of(old_version));
                selectors_changed(cls);
            }
            if (update_attribute(seed)) {
                selectors_changed(cls);
                renew_sel_from_class(cls);
                continue;
            }
            auto &set = attr_select.at(seed);
            set->set_type(old_set->type);
            if (!set->same_versions(*old_set)) {
                selectors_changed(cls);
            } else {
                selectors_may_change(seed, set.get());
                set = old_set;
            }
        }
    } catch (...) {
        reselecting = false;
        is_unique = std::move(old_unique);
        rout_select = std::move(old_rout);
        attr_select = std::move(old_attr);
        app_version = std::move(old_app);
        renew_deferred();
        throw;
    }
    reselecting = false;
    renew_deferred();
    reselect_pending = false;
    earlier_flattening = false;
    flattened.clear();
}

bool vers_mgr::names_flattened_class(const versions &set) const {
    auto flattened_class = [this](int32_t cls) { return flattened.count(cls) != 0; };
    if (set.type && flattened_class(set.type->identifier)) return true;
    if (set.default_version && flattened_class(class_of(set.default_version))) return true;
    for (const auto &[cls, version] : set.table)
        if (flattened_class(cls) || flattened_class(class_of(version))) return true;
    return false;
}

void vers_mgr::selectors_may_change(int32_t seed, const versions *set) {
    int32_t cls = class_of(seed);
    if (earlier_flattening || mgrs::env().optimize || flattened.count(cls) ||
        (set && names_flattened_class(*set)))
        selectors_changed(cls);
}

// The index of the sets by the classes of their versions is made at the first change in a run.
// A set made after it marked its own class as it was made.
void vers_mgr::parameters_changed(int32_t cls) {
    if (!naming_classes) {
        naming_classes.emplace();
        for (const auto *table : {&rout_select, &attr_select})
            for (const auto &[seed, set] : *table)
                for (const auto &[heir, version] : set->table)
                    (*naming_classes)[class_of(version)].insert(class_of(seed));
    }
    if (auto it = naming_classes->find(cls); it != naming_classes->end())
        for (int32_t k : it->second) selectors_changed(k);
}

// ====== Asked before the tables are needed ======

namespace {

// Read once: until the run loads the manager, nothing changes the file.
const vers_index &stored_index() {
    static const vers_index index = vers_index::stored(mgrs::edbase().vers_path);
    return index;
}

}  // namespace

bool vers_mgr::pending_reselect() {
    return mgrs::vers_mgr_made() ? mgrs::vers_mgr().reselect_pending : stored_index().reselect_pending;
}

int32_t vers_mgr::applicable_version(int32_t seed) {
    return mgrs::vers_mgr_made() ? mgrs::vers_mgr().app_version_of(seed)
                                 : lookup_version(stored_index().app_version, seed);
}

bool vers_mgr::has_selections(int32_t cls) {
    return mgrs::vers_mgr_made() ? !mgrs::vers_mgr().selections_of_class(cls).empty()
                                 : stored_index().has_sets(cls);
}

vers_index vers_mgr::index() const {
    vers_index index;
    for (const auto *table : {&rout_select, &attr_select})
        for (const auto &[seed, set] : *table) index.classes.push_back(class_of(seed));
    std::sort(index.classes.begin(), index.classes.end());
    index.classes.erase(std::unique(index.classes.begin(), index.classes.end()), index.classes.end());
    index.app_version = app_version;
    index.reselect_pending = reselect_pending;
    return index;
}

void vers_mgr::put_beside(object_file &f) const { f.put(vers_index::key, index()); }

// ====== Stored form ======

namespace {

void write_sets(record_writer &w, const vers_mgr::set_table &table) {
    w.integer(static_cast<int32_t>(table.size()));
    for (auto entry : by_seed(table)) {
        const auto &[seed, set] = *entry;
        w.integer(seed);
        w.ref(set);
    }
}

void read_sets(record_reader &r, vers_mgr::set_table &table) {
    table.clear();
    int32_t last = 0;
    for (size_t n = r.checked_count(r.integer(), 8); n > 0; n--) {
        int32_t seed = r.integer();
        if (seed <= last) throw damaged_record("versions set out of order");
        last = seed;
        r.ref_required(table.emplace(seed, nullptr).first->second);
    }
}

}  // namespace

void vers_mgr::write(record_writer &w) const {
    write_app_versions(w, app_version);
    write_sets(w, attr_select);
    w.ref(has_version);
    w.ref(is_redef_by);
    w.ref(is_select_by);
    w.integers(std::vector<int32_t>(is_unique.begin(), is_unique.end()));
    w.boolean(loaded);
    w.boolean(reselect_pending);
    write_sets(w, rout_select);
}

void vers_mgr::read(record_reader &r) {
    read_app_versions(r, app_version);
    read_sets(r, attr_select);
    r.ref_required(has_version);
    r.ref_required(is_redef_by);
    r.ref_required(is_select_by);
    is_unique.clear();
    for (int32_t seed : r.integers()) {
        if (seed <= 0 || (!is_unique.empty() && seed <= *is_unique.rbegin()))
            throw damaged_record("unique seed out of order");
        is_unique.insert(is_unique.end(), seed);
    }
    loaded = r.boolean();
    reselect_pending = r.boolean();
    read_sets(r, rout_select);
}
