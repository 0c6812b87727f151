// Type nodes: every type written in a class text becomes one of these.
#pragma once
#include "s_ref.h"

struct s_type {
    virtual ~s_type() = default;
    int identifier = 0;  // class code; a formal's name code; 0 for an anchored type
    bool is_expanded = false;
    // The two declarations are the same.
    virtual bool same(const s_type *other) const;
};

struct s_c_type : s_type {};
struct s_nctype : s_c_type {
    bool same(const s_type *other) const override;
};
struct s_gctype : s_c_type {
    ref_list<s_type> actual_generics;
    bool same(const s_type *other) const override;
};
struct s_s_type : s_c_type {};
struct s_b_type : s_c_type {
    int dim = 0;  // number of bits; -k: the constant of name code k gives it
    bool same(const s_type *other) const override;
};
struct s_g_type : s_type {
    ref<s_type> constraint;
    int generic_index = 0;
    bool same(const s_type *other) const override;
};
struct s_a_type : s_type {
    int anchor = 0;  // name code of the anchor; the code of "current" for like Current
    bool same(const s_type *other) const override;
};
struct s_p_type : s_type {
    bool same(const s_type *other) const override;
};

template <class T> ref<T> make_type(int identifier, bool is_expanded = false) {
    auto t = std::make_shared<T>();
    t->identifier = identifier;
    t->is_expanded = is_expanded;
    return t;
}
