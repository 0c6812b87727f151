// The root of a class's syntax tree and the records of its header: formal generics,
// parents with their feature adaptation, export items and creation clauses.
#pragma once
#include <vector>

#include "s_feat.h"
#include "s_persist.h"
#include "s_ref.h"
#include "s_stmnt.h"
#include "s_type.h"

struct short_if;

struct s_forgen : persistent {
    ref<s_type> constraint;  // GENERAL when the text gives none
    int identifier = 0;
    // The same constraint; formals are positional, so their names take no part.
    bool same(const s_forgen *other) const;
    template <class S, class IO> static void fields(S &s, IO &io) {
        io("constraint", s.constraint);
        io("identifier", s.identifier);
    }
    S_PERSISTENT(s_forgen)
};

struct s_pair : persistent {
    int line_number = 0;
    int new_name = 0;
    int old_name = 0;
    bool same(const s_pair *other) const;
    template <class S, class IO> static void fields(S &s, IO &io) {
        io("line_number", s.line_number);
        io("new_name", s.new_name);
        io("old_name", s.old_name);
    }
    S_PERSISTENT(s_pair)
};

struct s_export : persistent {
    bool all_ = false;
    std::vector<int> exported_to;  // sorted client class codes
    std::vector<int> feature_list;
    bool same(const s_export *other) const;
    template <class S, class IO> static void fields(S &s, IO &io) {
        io("all_", s.all_);
        io("exported_to", s.exported_to);
        io("feature_list", s.feature_list);
    }
    S_PERSISTENT(s_export)
};

struct s_parent : persistent {
    ref<s_type> classtype;
    ref_list<s_export> export_clause;
    int line_number = 0;
    std::vector<int> redefine_clause;
    ref_list<s_pair> rename_clause;
    std::vector<int> select_clause;
    std::vector<int> undefine_clause;
    // The same parent type and the same feature adaptation, clause by clause.
    bool same(const s_parent *other) const;
    template <class S, class IO> static void fields(S &s, IO &io) {
        io("classtype", s.classtype);
        io("export_clause", s.export_clause);
        io("line_number", s.line_number);
        io("redefine_clause", s.redefine_clause);
        io("rename_clause", s.rename_clause);
        io("select_clause", s.select_clause);
        io("undefine_clause", s.undefine_clause);
    }
    S_PERSISTENT(s_parent)
};

struct s_crlist : persistent {
    std::vector<int> exported_to;
    std::vector<int> features;
    template <class S, class IO> static void fields(S &s, IO &io) {
        io("exported_to", s.exported_to);
        io("features", s.features);
    }
    S_PERSISTENT(s_crlist)
};

struct s_class : persistent {
    ref_list<s_label> classinvariant;
    ref_list<s_type> cr_suppliers;
    ref_list<s_crlist> creation_procs;
    bool deferred_class = false;
    bool expanded_type = false;
    ref_list<s_feat> features;
    ref_list<s_forgen> formal_generics;
    int identifier = 0;
    int obsolete_msg = 0;
    ref_list<s_parent> inheritance;  // sorted by parent class code

    // Position of the formal generic of that name code, -1 when none.
    int generic_index(int name) const;
    int generic_name(int i) const { return formal_generics[i]->identifier; }
    const ref<s_type> &generic_constraint(int i) const { return formal_generics[i]->constraint; }
    // Adds a creation type unless an equal one is there.
    void add_supplier(const ref<s_type> &type);
    // Registers every creation type with pass 1.
    void pass1_suppliers() const;
    // The short form, with every feature, parent and type registered with pass 1 and the class database.
    ref<short_if> make_short() const;
    // Sorts the features by name and compares each with its stored declaration of the same name.
    void merge_old(const s_class *stored);

    template <class S, class IO> static void fields(S &s, IO &io) {
        io("classinvariant", s.classinvariant);
        io("cr_suppliers", s.cr_suppliers);
        io("creation_procs", s.creation_procs);
        io("deferred_class", s.deferred_class);
        io("expanded_type", s.expanded_type);
        io("features", s.features);
        io("formal_generics", s.formal_generics);
        io("identifier", s.identifier);
        io("inheritance", s.inheritance);
        io("obsolete_msg", s.obsolete_msg);
    }
    S_PERSISTENT(s_class)
};

inline s_persistent_class<s_forgen> s_forgen_registered("s_forgen");
inline s_persistent_class<s_pair> s_pair_registered("s_pair");
inline s_persistent_class<s_export> s_export_registered("s_export");
inline s_persistent_class<s_parent> s_parent_registered("s_parent");
inline s_persistent_class<s_crlist> s_crlist_registered("s_crlist");
inline s_persistent_class<s_class> s_class_registered("s_class");
