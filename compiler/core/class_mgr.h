// The class database: the persistent descriptors of every class by class code, the sets
// that intern equal feature descriptors, export lists and constant tables, and the depth
// order in which passes 2 and 3 visit the classes (ancestors first).
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "cl_desc.h"
#include "conlist.h"
#include "explist.h"
#include "fdesc.h"
#include "fdesc_set.h"
#include "key_priority_queue.h"
#include "manager.h"
#include "object_file.h"

class class_mgr : public manager {
public:
    using code_list = cl_desc::code_list;

    void make(const std::string &path);
    // Writes the class table when it differs from the stored one, and the features part of each
    // class that is new or whose decoded part differs from its record.
    void store(const std::string &path);
    // Decodes the stored features part of the class, its shared values interned.
    void load_body(int32_t cls);
    // The stored fact of the class's feature, for a class whose features part is pending; null
    // when the class had no such feature.
    const feature_fact *stored_fact(int32_t cls, int32_t feature);

    // ====== Descriptors ======
    // The descriptor of the class; one never seen is made, with reasons 1 to 3.
    cl_desc &desc(int32_t cls);
    void enter_class(int32_t cls);
    // The descriptor when the class has one; no descriptor is made.
    cl_desc *known(int32_t cls) const;
    // Upper bound of the descriptor array (lower bound 1).
    int32_t upper() const { return static_cast<int32_t>(classes.size()) - 1; }
    void clear_used_all();
    // End of pass 1: drops the classes not reached, reports a cycle, orders by depth.
    void top_sort();
    void enqueue_sorted(int32_t cls, int32_t depth);
    // A copy of the depth order for a pass to consume: greatest depth first.
    key_priority_queue sorted_classes() const { return top_sorted; }
    // After pass 2: which classes keep their layout in every descendant.
    void update_invariance();
    // Before a class is parsed again.
    void reset_class(int32_t cls);
    // Removes the class from the converse lists of its suppliers, creation suppliers and parents.
    void unlink(int32_t cls, cl_desc &d);
    // The class and every heir not yet changed, recursively.
    void mark_changed(int32_t cls);

    // ====== Relations, each with its converse ======
    void add_parent(int32_t cls, int32_t parent);
    void add_supplier(int32_t cls, int32_t supplier);
    void add_cr_supplier(int32_t cls, int32_t supplier);

    // ====== Interning ======
    // The interned descriptor equal to f: an earlier one, or f itself, now interned.
    std::shared_ptr<fdesc> intern_fdesc(const std::shared_ptr<fdesc> &f) { return fdescs.intern(f); }
    // An empty list of clients gives the list of ANY.
    std::shared_ptr<explist> intern_explist(std::vector<int32_t> clients);
    std::shared_ptr<conlist> intern_conlist(conlist::table constants);

    // ====== Updates delegated to the class's descriptor ======
    void set_creation_procs(int32_t cls, const ref_list<s_crlist> &clauses) {
        desc(cls).set_creation_procs(clauses);
    }
    void put_feature(int32_t cls, const ::flags &f) { desc(cls).put_feature(f); }
    void set_obsolete_msg(int32_t cls, int32_t code) { desc(cls).set_obsolete_msg(code); }
    void set_interface_status(int32_t cls, bool b) { desc(cls).set_interface_status(b); }
    void set_hfile_status(int32_t cls, bool b) { desc(cls).set_hfile_status(b); }
    void set_path(int32_t cls, int32_t path) { desc(cls).set_path(path); }
    void set_expanded_status(int32_t cls, bool b) { desc(cls).set_expanded_status(b); }
    void set_deferred_status(int32_t cls, bool b) { desc(cls).set_deferred_status(b); }
    void set_parent_types(int32_t cls, const ref_list<s_type> &types) { desc(cls).set_parent_types(types); }
    void set_classtype(int32_t cls, ref<s_type> type) { desc(cls).set_classtype(std::move(type)); }
    void ensure_parent_any(int32_t cls) { desc(cls).ensure_parent_any(); }
    void start_pass2(int32_t cls) { desc(cls).start_pass2(); }
    void end_pass2(int32_t cls) { desc(cls).end_pass2(); }
    void abandon_pass2(int32_t cls) { desc(cls).abandon_pass2(); }
    void put_flat_feature(int32_t cls, fl_fdesc &fl) { desc(cls).put_flat_feature(fl); }

    // ====== Queries delegated to the class's descriptor ======
    int32_t flags_of(int32_t cls, int32_t feature) { return desc(cls).flags_of(feature); }
    int32_t value_of(int32_t cls, int32_t feature) { return desc(cls).value_of(feature); }
    std::shared_ptr<fdesc> fdesc_of(int32_t cls, int32_t feature) { return desc(cls).fdesc_of(feature); }
    std::shared_ptr<explist> export_list_of(int32_t cls, int32_t feature) {
        return desc(cls).export_list_of(feature);
    }
    int32_t obsolete_msg_of(int32_t cls, int32_t feature) { return desc(cls).obsolete_msg_of(feature); }
    bool has_feature(int32_t cls, int32_t feature) { return desc(cls).has_feature(feature); }
    bool is_constant_feature(int32_t cls, int32_t feature) { return desc(cls).is_constant_feature(feature); }
    int32_t implementation_seed(int32_t cls, int32_t feature) {
        return desc(cls).implementation_seed(feature);
    }
    bool is_creation_proc(int32_t cls, int32_t feature) { return desc(cls).is_creation_proc(feature); }
    bool is_creation_proc_for(int32_t cls, int32_t client, int32_t feature) {
        return desc(cls).is_creation_proc_for(client, feature);
    }
    bool has_creation_procs(int32_t cls) { return desc(cls).has_creation_procs(); }
    const code_list &own_routines(int32_t cls) { return desc(cls).own_routines; }
    ref<flat_if> flat_form(int32_t cls) { return desc(cls).flat_form(); }
    ref_list<fl_fdesc> attributes(int32_t cls) { return desc(cls).attributes(); }
    // The feature as the client sees it through type, a class type of cls: actual generics
    // and anchors of its signature resolved for that type (when it has a stored signature
    // and type is not Void); Void when absent or not exported to the client.
    ref<fl_fdesc> feature_of_type(int32_t client, const ref<s_type> &type, int32_t cls, int32_t feature);
    bool is_once(int32_t cls, int32_t feature) { return flags_of(cls, feature) & fdesc::once_bit; }
    bool is_deferred_feature(int32_t cls, int32_t feature) {
        return flags_of(cls, feature) & fdesc::deferred_bit;
    }
    bool is_attribute_redeclaring_routine(int32_t cls, int32_t feature) {
        return flags_of(cls, feature) & fdesc::attribute_redeclaring_routine_bit;
    }
    bool is_original_routine(int32_t seed) {
        return desc(seed % fdesc::seed_factor).is_original_routine(seed / fdesc::seed_factor);
    }
    std::string path_string(int32_t cls);

    // ====== Attributes of the class's descriptor ======
    int32_t base_class(int32_t cls) { return desc(cls).base_class; }
    bool expanded_status(int32_t cls) { return desc(cls).expanded_status; }
    bool deferred_status(int32_t cls) { return desc(cls).deferred_status; }
    bool interface_status(int32_t cls) { return desc(cls).interface_status; }
    bool hfile_status(int32_t cls) { return desc(cls).hfile_status; }
    const ref<s_type> &classtype(int32_t cls) { return with_body(cls).classtype; }
    const ref_list<s_type> &parent_types(int32_t cls) { return with_body(cls).parent_types; }
    const code_list &parents(int32_t cls) { return desc(cls).parents; }
    const code_list &heirs(int32_t cls) { return desc(cls).heirs; }
    const code_list &clients(int32_t cls) { return desc(cls).clients; }
    const code_list &cr_clients(int32_t cls) { return desc(cls).cr_clients; }
    const code_list &suppliers(int32_t cls) { return desc(cls).suppliers; }
    int32_t depth(int32_t cls) { return desc(cls).depth; }
    bool expandable(int32_t cls) { return desc(cls).expandable; }
    bool is_invariant(int32_t cls) { return desc(cls).is_invariant; }

    // ====== Without a descriptor ======
    // The code (a class code or a seed) belongs to INTEGER, CHARACTER, BOOLEAN or REAL.
    static bool is_basic_type(int32_t code);
    // a = b, or some parent of a inherits from b.
    bool inherits_from(int32_t a, int32_t b) const;

    const char *class_name() const override { return "class_mgr"; }
    void write(record_writer &w) const override;
    void read(record_reader &r) override;

private:
    // An interning set: distinct values, ascending by their own order, searched by value.
    template <class T> struct by_value {
        using is_transparent = void;
        static const T &of(const T &v) { return v; }
        static const T &of(const std::shared_ptr<T> &p) { return *p; }
        bool operator()(const auto &a, const auto &b) const { return of(a).compare(of(b)) < 0; }
    };
    template <class T> using interned = std::set<std::shared_ptr<T>, by_value<T>>;

    // Makes room for a class code beyond the array; throws for a code below 1.
    void grow(int32_t cls);
    cl_desc &with_body(int32_t cls) {
        cl_desc &d = desc(cls);
        d.need_body();
        return d;
    }
    // The key of the class's features part in the class file; the class table is at key 1,
    // the features' facts after the last features part.
    static int32_t body_key(int32_t cls) { return cls + 1; }
    static const int32_t facts_key;
    void open_file();
    const cl_facts &stored_facts();
    // The facts of every class as they are now; the stored ones for a pending features part.
    cl_facts current_facts();
    std::shared_ptr<explist> interned_explist(const std::shared_ptr<explist> &e);
    std::shared_ptr<fdesc> interned_fdesc(const std::shared_ptr<fdesc> &f);
    void drop(int32_t cls, cl_desc &d);

    // Index c holds the descriptor of class code c; index 0 is unused. Null where no class has the code.
    std::vector<std::shared_ptr<cl_desc>> classes;
    interned<::conlist> conlists;  // stored as "conlist"
    interned<::explist> explists;  // stored as "explist"
    fdesc_set fdescs;
    key_priority_queue top_sorted;

    // The class file, open while the run may decode features parts from it; its path.
    std::unique_ptr<object_file> file;
    std::string file_path;
    // The class table's record as loaded, and the record of each features part decoded in this run.
    record_bytes loaded_table;
    std::map<int32_t, record_bytes> loaded_bodies;
    // The stored facts, decoded on first use.
    std::unique_ptr<cl_facts> facts;
};
