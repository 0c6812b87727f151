// The class database's descriptor of one class: what the compiler knows about the class
// between runs (stored features and constants, creation procedures, relations to other
// classes, status, depth, source file). Each change it notices is reported at once to the
// recompilation bookkeeping, which turns it into reasons.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "cl_facts.h"
#include "feature_table.h"
#include "record_codec.h"
#include "s_ref.h"

class conlist;
class explist;
class fdesc;
class flags;
struct fl_fdesc;
struct flat_if;
struct s_crlist;
struct s_type;

class cl_desc;

// The features part of a class descriptor: stored as a record of its own beside the class
// table, so that a run decodes it only for the classes whose features it uses.
struct cl_body : public persistent {
    ref<s_type> classtype;
    std::shared_ptr<conlist> const_list;
    std::vector<std::pair<int32_t, std::shared_ptr<explist>>> creation_procs;
    feature_table feat_list;
    ref_list<s_type> parent_types;

    const char *class_name() const override { return "cl_body"; }
    void write(record_writer &w) const override;
    void read(record_reader &r) override;
};

class cl_desc : public persistent {
public:
    // Class codes or name codes, ascending and unique; empty stands for Void.
    using code_list = std::vector<int32_t>;
    // Creation procedure name to the export list of its clause, ascending by name. A name
    // given in two clauses has two entries; a search finds the one put last.
    using creation_table = std::vector<std::pair<int32_t, std::shared_ptr<explist>>>;

    int32_t attr_count = 0;  // attributes of the flat form at the last end of pass 2
    int32_t base_class = 0;  // the class itself, or the base class of a generic expansion
    bool changed = false;  // a stored feature changed since the class was last flattened
    ref<s_type> classtype;
    code_list clients;
    std::shared_ptr<conlist> const_list;  // the constants after pass 2
    code_list cr_clients;
    code_list cr_suppliers;
    creation_table creation_procs;
    bool deferred_status = false;
    int32_t depth = 0;  // 0 without heirs, else 1 + the greatest depth of the heirs
    // Heirs that are not deferred, each deferred heir replaced by its own effective heirs.
    code_list effective_heirs;
    // The class may be used as an expanded type: at most one creation procedure, none with arguments.
    bool expandable = false;
    bool expanded_status = false;
    feature_table feat_list;  // every feature except the constants (which join it during pass 2)
    bool has_flat = false;  // feat_list and const_list form a usable flat form
    code_list heirs;
    bool hfile_status = false;
    bool interface_status = false;
    bool is_invariant = false;  // every descendant keeps this class's attribute layout
    char mark = 'W';  // colour of a graph walk: 'W' white, 'G' grey (on the path), 'B' done
    int32_t name = 0;  // the class code
    std::optional<code_list> new_feat_list;  // features put in the current pass 2; none outside it
    int32_t obsolete_msg = 0;
    code_list own_routines;  // effective routines written or redeclared in this class
    ref_list<s_type> parent_types;
    code_list parents;
    int32_t path = 0;  // string code of the source file path
    bool renames_attr = false;
    int64_t source_size = 0;  // size and modification time (Julian days) of the source file
    double source_time = 0;  // when it was last recorded
    code_list suppliers;
    bool used = false;  // reached by this run's pass 1

    void make(int32_t cls);

    // ====== Relations ======
    void add_parent(int32_t cls) { insert(parents, cls); }
    void add_supplier(int32_t cls) { insert(suppliers, cls); }
    void add_cr_supplier(int32_t cls) { insert(cr_suppliers, cls); }
    void add_heir(int32_t cls) { insert(heirs, cls); }
    void add_client(int32_t cls) { insert(clients, cls); }
    void add_cr_client(int32_t cls) { insert(cr_clients, cls); }
    void remove_client(int32_t cls) { erase(clients, cls); }
    void remove_cr_client(int32_t cls) { erase(cr_clients, cls); }
    void remove_heir(int32_t cls) { erase(heirs, cls); }
    // Before the class is parsed again: its suppliers and parents are rebuilt by the parse; the
    // mark of changed features stays until pass 2 flattens the class.
    void reset_relations();

    // ====== Pass 1 ======
    void set_used() { used = true; }
    void clear_used() { used = false; }
    void set_changed() { changed = true; }
    void set_white() { mark = 'W'; }
    // Records the file's time and size; a changed file is parsed again.
    void set_path(int32_t path_code);
    void set_interface_status(bool b);
    void set_hfile_status(bool b);
    void set_expanded_status(bool b);
    void set_deferred_status(bool b);
    void set_obsolete_msg(int32_t code);
    void set_classtype(ref<s_type> type);
    void set_parent_types(const ref_list<s_type> &types);
    void set_creation_procs(const ref_list<s_crlist> &clauses);
    void put_feature(const ::flags &f);
    // End of the class's pass 1: every class but GENERAL and ANY has a parent.
    void ensure_parent_any();

    // ====== Pass 2 ======
    // The constants join feat_list, and expandable is computed afresh from the creation
    // clauses: the flat features then clear it for a creation procedure with arguments.
    void start_pass2();
    // One feature of the new flat form: checked as a creation procedure, stored, and its
    // changes reported.
    void put_flat_feature(fl_fdesc &fl);
    // The flat form replaces the stored features; features gone are removed.
    void end_pass2();
    // The flattening failed, and the class keeps its reason 2: the creation status goes back to
    // the one the flattening started from. The features it put stay for the next flattening to
    // compare with; a change among them leaves no usable flat form till then.
    void abandon_pass2();
    void remove_feature(int32_t feature);

    // ====== Graph walks ======
    // Depth-first over the heirs; stack holds the path from the walk's start. Reports a
    // cycle; the result is depth.
    int32_t top_sort_visit(std::vector<int32_t> &stack);
    void compute_invariance();
    // Adds every code of the list except NONE's.
    void add_effective_heirs(const code_list &list);

    // ====== Features ======
    // The stored flat form, rebuilt; Void until the class has a usable one.
    ref<flat_if> flat_form() const;
    // A flat feature for each attribute, ascending by name; none without a usable flat form.
    ref_list<fl_fdesc> attributes() const;
    // The stored feature as a flat feature; Void when absent or not exported to the client.
    ref<fl_fdesc> feature_for_client(int32_t client, int32_t feature) const;
    // From feat_list, else from const_list; null when the class has no such feature.
    std::shared_ptr<fdesc> fdesc_of(int32_t feature) const;
    int32_t flags_of(int32_t feature) const;  // 0 when absent
    std::shared_ptr<explist> export_list_of(int32_t feature) const;
    int32_t obsolete_msg_of(int32_t feature) const;
    int32_t value_of(int32_t feature) const;  // -1 when absent
    bool has_feature(int32_t feature) const { return fact_of(feature).has_value(); }
    bool is_constant_feature(int32_t feature) const;
    // The version this class runs of an effective routine; 0 for any other feature.
    int32_t implementation_seed(int32_t feature) const;
    // A routine whose version is its own seed in this class.
    bool is_original_routine(int32_t feature) const;
    bool is_creation_proc(int32_t feature) const;
    bool has_creation_procs() const {
        need_body();
        return !creation_procs.empty();
    }

    // ====== Stored form ======
    // The features part is in the class file and not yet decoded: the fields of cl_body are
    // read only through need_body.
    bool body_pending = false;
    // Decodes the features part when it is pending.
    void need_body() const;
    cl_body body() const;
    void take_body(cl_body &&b);
    // The facts of every feature, ascending by name.
    std::vector<feature_fact> facts() const;
    // A creation procedure whose clause exports it to the client.
    bool is_creation_proc_for(int32_t client, int32_t feature) const;

    const char *class_name() const override { return "cl_desc"; }
    void write(record_writer &w) const override;
    void read(record_reader &r) override;

private:
    // The feature's flags and last redefinition; none when the class has no such feature. While
    // the features part is pending they come from the stored facts, which leave it pending.
    std::optional<feature_fact> fact_of(int32_t feature) const;
    static void insert(code_list &list, int32_t code);
    static void erase(code_list &list, int32_t code);
    const std::shared_ptr<explist> *creation_entry(int32_t feature) const;
    // Client 0 and GENERAL pass; else the client or its base class must be a listed client.
    static bool passes_export_test(int32_t client, const explist &exports);
    // The value of expandable when pass 2 started, reported against at its end.
    bool expandable_before_pass2 = false;
};
