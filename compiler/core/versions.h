// One versions set: for a feature seed reached through a selector, the version (seed) that
// each descendant class uses, with the default version the selector file falls back on.
#pragma once
#include <cstdint>
#include <optional>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "record_codec.h"
#include "s_ref.h"

struct s_type;

class versions : public persistent {
public:
    int32_t app_version = 0;  // the one version when all classes use the same one; else selector_for
    // Classes found with two different versions and no select clause; none outside a collection.
    std::optional<std::set<int32_t>> clash_classes;
    int32_t default_version = 0;  // the version most classes use, 0 when there is none
    // Classes with a select clause for this feature; none outside a collection.
    std::optional<std::set<int32_t>> selected;
    int32_t selector_for = 0;  // the seed whose versions this set lists
    ref<s_type> type;  // the static type under which pass 3 uses the feature
    // Each class code with the version it uses, ascending by class code (stored as "versions").
    std::vector<std::pair<int32_t, int32_t>> table;

    void make() { table.clear(); }
    // While a set is collected, its entries go in the order they are found and an index finds
    // a class's entry; the end of the collection sorts them.
    void begin_collection() { found.emplace(); }
    void end_collection();
    void set_selector(int32_t seed) { selector_for = app_version = seed; }
    // The first version recorded for a class stays; a different one is a clash unless the class selects.
    void put_version(int32_t cls, int32_t version);
    // The class's select clause fixes its version; a second select clause is reported.
    void select(int32_t cls, int32_t version);
    // Reports the first class (smallest code) that inherits two versions without selecting one.
    void check_clashes();
    // True when no class or every class uses one version, which becomes app_version.
    bool all_same();
    bool same_versions(const versions &other) const { return table == other.table; }
    void set_type(ref<s_type> t) { type = std::move(t); }
    // The version used by most classes; on a tie the smallest; 0 for an empty set.
    void compute_default();
    // The versions a dynamically bound call may run, for the call graph: the non-default
    // ones of every class (repetitions included), then the default.
    void notify_calls();
    // The classes whose layouts the selector file reads, for the dependencies of "S<n>.c":
    // appended to the list.
    void notify_dependencies(std::vector<int32_t> &classes);

    const char *class_name() const override { return "versions"; }
    void write(record_writer &w) const override;
    void read(record_reader &r) override;

private:
    std::optional<std::unordered_map<int32_t, size_t>> found;  // the index of a collection

    // The class's entry, made with the version when there is none; true when it was made.
    std::pair<int32_t *, bool> entry(int32_t cls, int32_t version);
    // Every version the selector file names: each class's non-default version, then the default.
    template <class F> void for_each_named_version(F f);
};
