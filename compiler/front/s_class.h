// The root of a class's syntax tree and the records of its header: formal generics,
// parents with their feature adaptation, export items and creation clauses.
#pragma once
#include <vector>

#include "s_feat.h"
#include "s_ref.h"
#include "s_stmnt.h"
#include "s_type.h"

struct s_forgen {
    ref<s_type> constraint;  // GENERAL when the text gives none
    int identifier = 0;
};

struct s_pair {
    int line_number = 0;
    int new_name = 0;
    int old_name = 0;
};

struct s_export {
    bool all_ = false;
    std::vector<int> exported_to;  // sorted client class codes
    std::vector<int> feature_list;
};

struct s_parent {
    ref<s_type> classtype;
    ref_list<s_export> export_clause;
    int line_number = 0;
    std::vector<int> redefine_clause;
    ref_list<s_pair> rename_clause;
    std::vector<int> select_clause;
    std::vector<int> undefine_clause;
};

struct s_crlist {
    std::vector<int> exported_to;
    std::vector<int> features;
};

struct s_class {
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
};
