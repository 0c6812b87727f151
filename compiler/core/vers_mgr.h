// The versions database: for every feature seed the links from the feature in a parent to
// the feature in each heir, and derived from them per seed either the single version every
// descendant uses (a static call) or a versions set (a call through a selector).
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "fdesc.h"
#include "manager.h"
#include "one2many.h"
#include "s_ref.h"
#include "vers_index.h"
#include "versions.h"

class vers_mgr : public manager {
public:
    // Seeds by class, then by seed: the sets of one class lie together, so that the sets of a
    // class are found without looking at the others.
    struct class_order {
        bool operator()(int32_t a, int32_t b) const {
            return std::pair(a % fdesc::seed_factor, a) < std::pair(b % fdesc::seed_factor, b);
        }
    };
    using set_table = std::map<int32_t, std::shared_ptr<versions>, class_order>;

    // Routine seed to its applicable version, where all descendants use one version that is
    // not the seed's own implementation.
    std::map<int32_t, int32_t> app_version;
    set_table attr_select;  // attribute seed to its versions set
    // Links (parent seed, heir seed): the heir inherits the feature unchanged, redeclares it, selects it.
    std::shared_ptr<one2many> has_version;
    std::shared_ptr<one2many> is_redef_by;
    std::shared_ptr<one2many> is_select_by;
    std::set<int32_t> is_unique;  // routine seeds whose descendants all use one version
    // Pass 2 flattened a class since reselect last completed: the derived tables may be stale.
    bool reselect_pending = false;
    set_table rout_select;  // routine seed to its versions set
    // Seeds visited while a versions set is collected; none outside a collection. Only asked
    // whether it holds a seed: a collection from a class that every class inherits visits
    // every class.
    std::optional<std::unordered_set<int32_t>> temp_worklist;

    void make(const std::string &path);
    // Flushes the relations' pages, then stores the manager.
    void store(const std::string &path);

    // ====== Links, recorded by pass 2 ======
    void add_redefinition(int32_t heir, int32_t parent) { link(*is_redef_by, heir, parent); }
    void add_version(int32_t heir, int32_t parent) { link(*has_version, heir, parent); }
    void add_select(int32_t heir, int32_t parent) { link(*is_select_by, heir, parent); }
    // The links from the seed's parents (the class is flattened again, the feature is gone).
    void forget_seed(int32_t seed);
    // A class that left the system: its links and every table entry of its seeds.
    void forget_class(int32_t cls);
    // Pass 2 flattens the class.
    void set_reselect_pending(int32_t cls) {
        touched = true;
        reselect_pending = true;
        flattened.insert(cls);
        linked_in_flattening.clear();
    }
    // The class's flattening failed: the links it recorded go. The merge links the features
    // before they are stored in the class, and a later flattening forgets the links of the
    // stored features only, so a link to a feature that the failed form alone had would stay
    // and give the seed a second version.
    void flattening_failed();

    // ====== Versions ======
    int32_t app_version_of(int32_t seed) const { return lookup_version(app_version, seed); }
    // The table's entry; else the implementation the seed's class runs; else the seed itself.
    static int32_t lookup_version(const std::map<int32_t, int32_t> &table, int32_t seed);
    // True when calls of the routine can be bound statically; else its set is in rout_select.
    bool update_routine(int32_t seed);
    // True when the attribute can be reached directly; else its set is in attr_select.
    bool update_attribute(int32_t seed);
    // The seed's set, routine sets first; null when it has none.
    std::shared_ptr<versions> selection_of(int32_t seed) const;
    void set_selection_type(int32_t seed, ref<s_type> type);
    // Every set of a seed of the class: routine sets, then attribute sets, each by seed.
    std::vector<std::shared_ptr<versions>> selections_of_class(int32_t cls) const;
    // The routines written in their own class whose assertions the feature inherits, ascending;
    // none when the feature redeclares nothing.
    std::optional<std::vector<int32_t>> redefinitions_of(int32_t cls, int32_t name) const;
    // After pass 2: rebuilds every derived entry and turns changed versions into reasons.
    void reselect();
    // The C parameters of the class's routines changed: every selector file that names one of
    // them is written again.
    void parameters_changed(int32_t cls);

    // ====== Asked before the tables are needed ======
    // Answered by the manager once this run has loaded it, else by the index stored beside it.
    static bool pending_reselect();
    static int32_t applicable_version(int32_t seed);
    static bool has_selections(int32_t cls);
    // The index of the tables as they stand.
    vers_index index() const;

    // A link or a derived table was changed in this run.
    bool changed() const override {
        return touched || has_version->changed() || is_redef_by->changed() || is_select_by->changed();
    }

    const char *class_name() const override { return "vers_mgr"; }
    void write(record_writer &w) const override;
    void read(record_reader &r) override;
    void put_beside(object_file &f) const override;

private:
    void collect_versions(int32_t seed, versions &set);
    // A new set of the seed with every version its descendants use.
    std::shared_ptr<versions> collected(int32_t seed);
    // The selector dependencies of the class's attribute sets, from the sets it has now; while
    // reselect runs, once for the class when it ends.
    void renew_sel_from_class(int32_t cls);
    void renew_deferred();
    void collect_redefined(int32_t seed, std::set<int32_t> &found) const;
    // The set names a class that pass 2 flattened in this run: as a version's class, a class of
    // the table, or the class of its type.
    bool names_flattened_class(const versions &set) const;
    // Reselect's reason 5 for the class of a seed whose set came out as it was: only where what
    // else its selector file reads may have changed.
    void selectors_may_change(int32_t seed, const versions *set);

    void link(one2many &relation, int32_t heir, int32_t parent) {
        relation.put(parent, heir);
        linked_in_flattening.push_back(heir);
    }

    // The heir seeds linked since pass 2 began on the class it flattens; not stored.
    std::vector<int32_t> linked_in_flattening;
    bool touched = false;  // an operation on the derived tables ran in this run
    // The classes pass 2 flattened in this run. When reselect was pending as the run began,
    // those of the earlier run are not known, and every selector file is written again.
    std::set<int32_t> flattened;
    bool earlier_flattening = false;
    // While reselect runs it gives the reasons 5 itself, for the sets that changed.
    bool reselecting = false;
    // The classes of versions to the classes whose sets name them; made when first asked.
    std::optional<std::map<int32_t, std::set<int32_t>>> naming_classes;
    // The classes whose selector dependencies reselect renews when it ends; none outside it.
    // Nothing reads them while it runs, and a class's sets change many times on the way.
    std::optional<std::set<int32_t>> deferred_renewals;
};
