// What the generated C of each class depends on, recorded while pass 3 translates it: when a
// feature or class it relied on changes, the dependent classes are translated again.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "manager.h"
#include "one2many.h"

// In every relation a pair (x, y) reads: class x, whose C text was being generated, depends on y.
class dep_mgr : public manager {
public:
    std::shared_ptr<one2many> const_dep;  // (class, seed of a constant whose value was folded in)
    int32_t crnt_class = 0;  // the class being translated; no meaning across runs
    std::shared_ptr<one2many> inv_attr_dep;  // (class, class whose attributes were reached directly)
    std::shared_ptr<one2many> inv_rout_dep;  // (class, seed of a routine called statically)
    std::shared_ptr<one2many> parent_dep;  // (class, class whose parent types a conformance check read)
    std::shared_ptr<one2many> sel_attr_dep;  // (class, class whose attributes were reached by selectors)
    std::shared_ptr<one2many> sel_from_class;  // (class of a selector's seed, class of one of its versions)
    std::shared_ptr<one2many> sel_rout_dep;  // (class, seed of a routine called through a selector)

    void make(const std::string &path);
    void save(const std::string &path);

    // ====== Registration during pass 3 ======
    void set_crnt_class(int32_t cls) {
        if (cls != crnt_class) crnt_class_changed = true;
        crnt_class = cls;
    }
    // Before a class is translated again, and when it is dropped.
    void forget_class(int32_t cls);
    void forget_const_deps(int32_t cls) { const_dep->remove_all_from(cls); }
    void forget_attr_deps(int32_t cls);
    void forget_rout_deps(int32_t cls);
    void add_rout_dep(int32_t cls, int32_t name, bool selected);
    void add_attr_dep(int32_t cls, bool selected);
    void add_const_dep(int32_t cls, int32_t name);
    void add_parent_dep(int32_t cls, int32_t parents_of) { parent_dep->put(cls, parents_of); }
    // The classes whose layouts the selector file of selector_class reads, in any order.
    void set_sel_from_class(int32_t selector_class, std::vector<int32_t> version_classes);
    void forget_sel_from_class(int32_t selector_class) { sel_from_class->remove_all_from(selector_class); }

    // Gives the reason to every class that depends on y in the relation.
    void touch_dependents(int32_t y, one2many &relation, int32_t reason);

    // ====== Events: each touches the dependents with reason 3 unless it says otherwise ======
    void touch_feature_seed(int32_t seed);
    void touch_seed(int32_t seed) { touch_feature_seed(seed); }
    void signature_changed(int32_t cls, int32_t name) { touch_feature_seed(seed_of(cls, name)); }
    void export_changed(int32_t cls, int32_t name) { touch_feature_seed(seed_of(cls, name)); }
    void version_changed(int32_t cls, int32_t name) { touch_feature_seed(seed_of(cls, name)); }
    void feature_removed(int32_t cls, int32_t name) { touch_feature_seed(seed_of(cls, name)); }
    void constant_changed(int32_t cls, int32_t name);
    // Flags: bits 1, 2 and 4 give the kind (routine, constant, attribute), bit 8 once.
    void feature_flags_changed(int32_t cls, int32_t name, int32_t old_flags, int32_t new_flags);
    // The class's attributes became reachable directly (invariant layout) or stopped being so.
    void attr_status_changed(int32_t cls, bool old_invariant, bool new_invariant);
    void layout_changed(int32_t cls);
    void parents_changed(int32_t cls) { touch_dependents(cls, *parent_dep, 3); }
    // The C parameter lists of the class's routines changed: the selector files that declare
    // its versions are written again (reason 5).
    void parameters_changed(int32_t cls) { touch_dependents(cls, *sel_from_class, 5); }

    static int32_t seed_of(int32_t cls, int32_t name) { return name * 8192 + cls; }

    const char *class_name() const override { return "dep_mgr"; }
    // A relation or the class being translated changed in this run.
    bool changed() const override {
        return crnt_class_changed || const_dep->changed() || inv_attr_dep->changed() ||
                inv_rout_dep->changed() || parent_dep->changed() || sel_attr_dep->changed() ||
                sel_from_class->changed() || sel_rout_dep->changed();
    }
    void write(record_writer &w) const override;
    void read(record_reader &r) override;

private:
    bool crnt_class_changed = false;
};
