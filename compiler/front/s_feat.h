// Feature nodes of a class's syntax tree, with the records that name and declare them.
#pragma once
#include <vector>

#include "s_ref.h"
#include "s_stmnt.h"
#include "s_type.h"

struct s_fname {
    int identifier = 0;  // operator features carry their "_p"/"_i" names
    bool is_frozen = false;
    int line_number = 0;
};

// A formal argument or a local.
struct s_entity {
    int identifier = 0;
    int line_number = 0;
    ref<s_type> type;
};

struct s_feat {
    virtual ~s_feat() = default;
    std::vector<int> exported_to;  // client class codes of the feature clause
    ref<s_fname> feature_name;
    int line_number = 0;
    int obsolete_msg = 0;
    ref<s_type> type;  // Void for a procedure
    virtual ref<s_feat> clone() const = 0;
};

#define S_FEAT_CLONE(T)                                                                                      \
    ref<s_feat> clone() const override { return std::make_shared<T>(*this); }

struct s_attr : s_feat {
    S_FEAT_CLONE(s_attr)
};

struct s_const : s_feat {
    int value = 0;  // string code of the constant's text, or the unique value
    S_FEAT_CLONE(s_const)
};

struct s_rout : s_feat {
    bool ensure_then = false;
    ref_list<s_entity> formal_args;
    ref_list<s_label> postconditions;
    ref_list<s_label> preconditions;
    bool require_else = false;
};

struct s_e_rout : s_rout {
    ref<s_stlist> body;
    ref_list<s_entity> locals;
    ref<s_stlist> rescue_clause;
};

struct s_d_rout : s_rout {
    S_FEAT_CLONE(s_d_rout)
};
struct s_n_rout : s_e_rout {
    S_FEAT_CLONE(s_n_rout)
};
struct s_o_rout : s_e_rout {
    S_FEAT_CLONE(s_o_rout)
};
struct s_x_rout : s_e_rout {
    int aliasname = 0;  // 0 when none
    int langname = 0;
    S_FEAT_CLONE(s_x_rout)
};
#undef S_FEAT_CLONE

// One clone of the node per declared name, appended to the feature list.
void s_feat_replicate(const s_feat &node, const ref_list<s_fname> &names, ref_list<s_feat> &list);
// Likewise for constants; a unique constant's clones take the next unique values.
void s_const_replicate(const s_const &node, const ref_list<s_fname> &names, ref_list<s_feat> &list,
                       bool is_unique);
// One entity per declared name appended to the list; a name given twice is reported.
void s_entity_replicate(const s_entity &node, const std::vector<int> &names, ref_list<s_entity> &list);
