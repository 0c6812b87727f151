// The call graph's relations, their store, and the reachable set computed over them.
#include "call_mgr.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "comp_mgr.h"
#include "mgrs.h"
#include "ulc_env.h"
#include "vers_mgr.h"

static persistent_class<call_mgr> registered("call_mgr",
                                             "caller calls changed from_sel interface loaded "
                                             "new_reach reachable to_sel");

static void take(std::shared_ptr<one2many> &slot, std::shared_ptr<one2many> stored, int32_t modulus) {
    slot = std::move(stored);
    if (!slot) {
        slot = std::make_shared<one2many>();
        slot->make(modulus);
    }
}

// Static calls far outnumber bound calls, which outnumber the features with versions.
void call_mgr::make(const std::string &path) {
    auto old = std::dynamic_pointer_cast<call_mgr>(retrieve(path));
    if (!old) old = std::make_shared<call_mgr>();
    take(calls, old->calls, 31);
    take(to_sel, old->to_sel, 7);
    take(from_sel, old->from_sel, 5);
    interface = std::move(old->interface);
    reachable = std::move(old->reachable);
}

void call_mgr::save(const std::string &path) {
    for (auto *r : {&calls, &to_sel, &from_sel}) (*r)->flush();
    store(path);
}

void call_mgr::forget_feature(int32_t cls, int32_t name) {
    forget_calls(cls, name);
    forget_selections(cls, name);
    from_sel->remove_all_to(seed_of(cls, name));
}

void call_mgr::remove_class(int32_t cls) {
    for (auto *r : {&calls, &to_sel, &from_sel}) (*r)->remove_class(cls);
}

// ====== Reachability ======

bool call_mgr::is_reachable(int32_t cls, int32_t name) const {
    return !mgrs::env().optimize || reachable.count(seed_of(cls, name)) != 0;
}

bool call_mgr::is_selector_reachable(int32_t cls, int32_t name) const {
    return !mgrs::env().optimize || reachable.count(-seed_of(cls, name)) != 0;
}

void call_mgr::compute_reachable(int32_t cls, int32_t name) {
    // Where every descendant runs one version of the root procedure, that version is the root.
    int32_t root = seed_of(cls, name);
    if (int32_t version = vers_mgr::applicable_version(root)) root = version;
    std::set<int32_t> new_reach;
    reachable_changed = false;
    mark(root, new_reach);
    for (int32_t seed : interface) mark(seed, new_reach);
    std::vector<int32_t> differing;
    std::set_symmetric_difference(new_reach.begin(), new_reach.end(), reachable.begin(), reachable.end(),
                                  std::back_inserter(differing));
    for (int32_t seed : differing) note_change(seed);
    reachable = std::move(new_reach);
}

// A walk with a stack of its own: a long chain of calls must not exhaust the C++ stack.
void call_mgr::mark(int32_t seed, std::set<int32_t> &new_reach) {
    std::vector<int32_t> pending{seed};
    while (!pending.empty()) {
        int32_t s = pending.back();
        pending.pop_back();
        if (!new_reach.insert(s).second) continue;
        if (s < 0) {
            for (int32_t v : from_sel->image_of(-s)) pending.push_back(v);
        } else {
            for (int32_t v : calls->image_of(s)) pending.push_back(v);
            for (int32_t v : to_sel->image_of(s)) pending.push_back(-v);
        }
    }
}

// A routine that appears or disappears changes its class's C file; a bound call only the flag.
void call_mgr::note_change(int32_t seed) {
    reachable_changed = true;
    if (seed >= 0) mgrs::comp_mgr().set_reason(seed % 8192, 4);
}

// ====== Stored form ======
// caller and changed have no meaning in a later run, so they are stored as 0 and false: a run
// that translates nothing leaves the record as it found it. new_reach is never stored (a Void
// reference).

static void write_seeds(record_writer &w, const std::set<int32_t> &seeds) {
    w.integers(std::vector<int32_t>(seeds.begin(), seeds.end()));
}

static std::set<int32_t> read_seeds(record_reader &r) {
    auto seeds = r.integers();
    return std::set<int32_t>(seeds.begin(), seeds.end());
}

void call_mgr::write(record_writer &w) const {
    w.integer(0);
    w.ref(calls);
    w.boolean(false);
    w.ref(from_sel);
    write_seeds(w, interface);
    w.boolean(loaded);
    w.integer(0);
    write_seeds(w, reachable);
    w.ref(to_sel);
}

void call_mgr::read(record_reader &r) {
    caller = r.integer();
    r.ref(calls);
    reachable_changed = r.boolean();
    r.ref(from_sel);
    interface = read_seeds(r);
    loaded = r.boolean();
    if (r.integer() != 0) throw damaged_record("call graph stored with its work set");
    reachable = read_seeds(r);
    r.ref(to_sel);
}
