// The call graph that pass 3 records, and the set of routines reachable from the root creation
// procedure and the interface classes, which the optimised writers ask about.
#pragma once
#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "manager.h"
#include "one2many.h"

// Seeds are name code * 8192 + class code; in reachable a seed s means the routine s and -s
// the dynamically bound call of feature s. The relations hold only seeds, never negated.
class call_mgr : public manager {
public:
    int32_t caller = 0;  // the routine whose body is being translated
    std::shared_ptr<one2many> calls;  // (caller, callee) for static calls
    bool reachable_changed = false;  // the last compute_reachable changed the reachable set
    std::shared_ptr<one2many> from_sel;  // (feature, one of its versions a bound call may run)
    std::set<int32_t> interface;  // routines of interface classes, kept reachable like the root
    std::set<int32_t> reachable;
    std::shared_ptr<one2many> to_sel;  // (caller, feature) for dynamically bound calls

    void make(const std::string &path);
    void save(const std::string &path);

    // ====== Registration during pass 3 ======
    void set_caller(int32_t cls, int32_t name) { caller = seed_of(cls, name); }
    void forget_calls(int32_t cls, int32_t name) { calls->remove_all_from(seed_of(cls, name)); }
    void forget_selections(int32_t cls, int32_t name) { to_sel->remove_all_from(seed_of(cls, name)); }
    // A removed feature: its calls, its bound calls and its place among the versions.
    void forget_feature(int32_t cls, int32_t name);
    void add_interface(int32_t cls, int32_t name) {
        if (interface.insert(seed_of(cls, name)).second) interface_changed = true;
    }
    void remove_interface(int32_t cls, int32_t name) {
        if (interface.erase(seed_of(cls, name))) interface_changed = true;
    }
    void add_call(int32_t cls, int32_t name) { calls->put(caller, seed_of(cls, name)); }
    void add_selection(int32_t cls, int32_t name) { to_sel->put(caller, seed_of(cls, name)); }
    void forget_selector(int32_t seed) { from_sel->remove_all_from(seed); }
    void add_selector_version(int32_t feature, int32_t version) { from_sel->put(feature, version); }
    // A dropped class: every pair that names one of its seeds or its code.
    void remove_class(int32_t cls);

    // ====== Reachability ======
    // Without optimisation everything is reachable.
    bool is_reachable(int32_t cls, int32_t name) const;
    bool is_selector_reachable(int32_t cls, int32_t name) const;
    // Recomputes reachable from the root creation procedure and the interface routines; every
    // routine that became reachable or unreachable gives its class reason 4.
    void compute_reachable(int32_t cls, int32_t name);

    static int32_t seed_of(int32_t cls, int32_t name) { return name * 8192 + cls; }

    // A relation, the interface routines or the reachable set changed in this run.
    bool changed() const override {
        return reachable_changed || interface_changed || calls->changed() || from_sel->changed() ||
                to_sel->changed();
    }

    const char *class_name() const override { return "call_mgr"; }
    void write(record_writer &w) const override;
    void read(record_reader &r) override;

private:
    void mark(int32_t seed, std::set<int32_t> &new_reach);
    void note_change(int32_t seed);

    bool interface_changed = false;
};
