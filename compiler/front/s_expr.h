// Expression records of routine bodies and assertions.
#pragma once
#include "s_ref.h"
#include "s_type.h"

struct s_expr {
    virtual ~s_expr() = default;
};

// Manifest constant: value is the string code of its normalised text.
struct s_c_expr : s_expr {
    ref<s_type> type;
    int value = 0;
};

// Call of feature_part on entity_part; operators are calls of their "_i"/"_p" features.
struct s_d_expr : s_expr {
    ref_list<s_expr> actual_args;  // empty when none were written
    ref<s_expr> entity_part;
    int feature_part = 0;
    // Makes the record the negation of e.
    void make_not(const ref<s_expr> &e);
};

// A name standing alone.
struct s_i_expr : s_expr {
    int identifier = 0;
};

// "$" name: the address of a feature.
struct s_p_expr : s_expr {
    int identifier = 0;
};

// Manifest array; values empty when the array is.
struct s_t_expr : s_expr {
    ref_list<s_expr> values;
};

// A list of names; the parser makes none.
struct s_e_expr : s_expr {
    std::vector<int> names;
};
