// Expression records of routine bodies and assertions.
#pragma once
#include "s_persist.h"
#include "s_ref.h"
#include "s_type.h"

struct s_expr : persistent {
    // Calls and operators nested in the expression, itself included, as the parser counts them
    // to bound the later passes' recursion; not stored.
    int depth = 1;
};

// Manifest constant: value is the string code of its normalised text.
struct s_c_expr : s_expr {
    ref<s_type> type;
    int value = 0;
    template <class S, class IO> static void fields(S &s, IO &io) {
        io("type", s.type);
        io("value", s.value);
    }
    S_PERSISTENT(s_c_expr)
};

// Call of feature_part on entity_part; operators are calls of their "_i"/"_p" features.
struct s_d_expr : s_expr {
    ref_list<s_expr> actual_args;  // empty when none were written
    ref<s_expr> entity_part;
    int feature_part = 0;
    // Makes the record the negation of e.
    void make_not(const ref<s_expr> &e);
    template <class S, class IO> static void fields(S &s, IO &io) {
        io("actual_args", s.actual_args);
        io("entity_part", s.entity_part);
        io("feature_part", s.feature_part);
    }
    S_PERSISTENT(s_d_expr)
};

// A name standing alone.
struct s_i_expr : s_expr {
    int identifier = 0;
    template <class S, class IO> static void fields(S &s, IO &io) { io("identifier", s.identifier); }
    S_PERSISTENT(s_i_expr)
};

// "$" name: the address of a feature.
struct s_p_expr : s_expr {
    int identifier = 0;
    template <class S, class IO> static void fields(S &s, IO &io) { io("identifier", s.identifier); }
    S_PERSISTENT(s_p_expr)
};

// Manifest array; values empty when the array is.
struct s_t_expr : s_expr {
    ref_list<s_expr> values;
    template <class S, class IO> static void fields(S &s, IO &io) { io("values", s.values); }
    S_PERSISTENT(s_t_expr)
};

// A list of names; the parser makes none.
struct s_e_expr : s_expr {
    std::vector<int> names;
    template <class S, class IO> static void fields(S &s, IO &io) { io("names", s.names); }
    S_PERSISTENT(s_e_expr)
};

inline s_persistent_class<s_c_expr> s_c_expr_registered("s_c_expr");
inline s_persistent_class<s_d_expr> s_d_expr_registered("s_d_expr");
inline s_persistent_class<s_i_expr> s_i_expr_registered("s_i_expr");
inline s_persistent_class<s_p_expr> s_p_expr_registered("s_p_expr");
inline s_persistent_class<s_t_expr> s_t_expr_registered("s_t_expr");
inline s_persistent_class<s_e_expr> s_e_expr_registered("s_e_expr");
