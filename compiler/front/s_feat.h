// Feature nodes of a class's syntax tree, with the records that name and declare them.
#pragma once
#include <vector>

#include "s_persist.h"
#include "s_ref.h"
#include "s_stmnt.h"
#include "s_type.h"

struct sh_fdesc;

struct s_fname : persistent {
    int identifier = 0;  // operator features carry their "_p"/"_i" names
    bool is_frozen = false;
    int line_number = 0;
    template <class S, class IO> static void fields(S &s, IO &io) {
        io("identifier", s.identifier);
        io("is_frozen", s.is_frozen);
        io("line_number", s.line_number);
    }
    S_PERSISTENT(s_fname)
};

// A formal argument or a local.
struct s_entity : persistent {
    int identifier = 0;
    int line_number = 0;
    ref<s_type> type;
    // Same name and the same type.
    bool same(const s_entity *other) const;
    template <class S, class IO> static void fields(S &s, IO &io) {
        io("identifier", s.identifier);
        io("line_number", s.line_number);
        io("type", s.type);
    }
    S_PERSISTENT(s_entity)
};

struct s_feat : persistent {
    std::vector<int> exported_to;  // client class codes of the feature clause
    ref<s_fname> feature_name;
    int line_number = 0;
    int obsolete_msg = 0;
    ref<s_type> type;  // Void for a procedure
    virtual ref<s_feat> clone() const = 0;

    // Compares the declaration with its stored twin of the same name; a changed signature is
    // reported to the dependency manager and marks the class being compiled changed.
    virtual bool same(const s_feat &stored) const;
    // The feature's short-form record; registers its types with pass 1 and fills the shared
    // flags builder, which the class then hands to the class database.
    virtual ref<sh_fdesc> make_short() const;

protected:
    void report_changed() const;
};

#define S_FEAT_CLONE(T)                                                                                      \
    ref<s_feat> clone() const override { return std::make_shared<T>(*this); }

struct s_attr : s_feat {
    S_FEAT_CLONE(s_attr)
    bool same(const s_feat &stored) const override;
    ref<sh_fdesc> make_short() const override;
    template <class S, class IO> static void fields(S &s, IO &io) {
        io("exported_to", s.exported_to);
        io("feature_name", s.feature_name);
        io("line_number", s.line_number);
        io("obsolete_msg", s.obsolete_msg);
        io("type", s.type);
    }
    S_PERSISTENT(s_attr)
};

struct s_const : s_feat {
    int value = 0;  // string code of the constant's text, or the unique value
    S_FEAT_CLONE(s_const)
    bool same(const s_feat &stored) const override;
    ref<sh_fdesc> make_short() const override;
    template <class S, class IO> static void fields(S &s, IO &io) {
        s_attr::fields(s, io);
        io("value", s.value);
    }
    S_PERSISTENT(s_const)
};

struct s_rout : s_feat {
    bool ensure_then = false;
    ref_list<s_entity> formal_args;
    ref_list<s_label> postconditions;
    ref_list<s_label> preconditions;
    bool require_else = false;
    bool same(const s_feat &stored) const override;
    ref<sh_fdesc> make_short() const override;
};

struct s_e_rout : s_rout {
    ref<s_stlist> body;
    ref_list<s_entity> locals;
    ref<s_stlist> rescue_clause;
    ref<sh_fdesc> make_short() const override;
};

struct s_d_rout : s_rout {
    S_FEAT_CLONE(s_d_rout)
    ref<sh_fdesc> make_short() const override;
    template <class S, class IO> static void fields(S &s, IO &io) {
        io("ensure_then", s.ensure_then);
        io("exported_to", s.exported_to);
        io("feature_name", s.feature_name);
        io("formal_args", s.formal_args);
        io("line_number", s.line_number);
        io("obsolete_msg", s.obsolete_msg);
        io("postconditions", s.postconditions);
        io("preconditions", s.preconditions);
        io("require_else", s.require_else);
        io("type", s.type);
    }
    S_PERSISTENT(s_d_rout)
};

// The fields of an effective routine; an external routine's aliasname comes first and its
// langname after formal_args.
template <bool external, class S, class IO> void s_e_rout_fields(S &s, IO &io) {
    if constexpr (external) io("aliasname", s.aliasname);
    io("body", s.body);
    io("ensure_then", s.ensure_then);
    io("exported_to", s.exported_to);
    io("feature_name", s.feature_name);
    io("formal_args", s.formal_args);
    if constexpr (external) io("langname", s.langname);
    io("line_number", s.line_number);
    io("locals", s.locals);
    io("obsolete_msg", s.obsolete_msg);
    io("postconditions", s.postconditions);
    io("preconditions", s.preconditions);
    io("require_else", s.require_else);
    io("rescue_clause", s.rescue_clause);
    io("type", s.type);
}

struct s_n_rout : s_e_rout {
    S_FEAT_CLONE(s_n_rout)
    template <class S, class IO> static void fields(S &s, IO &io) { s_e_rout_fields<false>(s, io); }
    S_PERSISTENT(s_n_rout)
};
struct s_o_rout : s_e_rout {
    S_FEAT_CLONE(s_o_rout)
    ref<sh_fdesc> make_short() const override;
    template <class S, class IO> static void fields(S &s, IO &io) { s_e_rout_fields<false>(s, io); }
    S_PERSISTENT(s_o_rout)
};
struct s_x_rout : s_e_rout {
    int aliasname = 0;  // 0 when none
    int langname = 0;
    S_FEAT_CLONE(s_x_rout)
    ref<sh_fdesc> make_short() const override;
    template <class S, class IO> static void fields(S &s, IO &io) { s_e_rout_fields<true>(s, io); }
    S_PERSISTENT(s_x_rout)
};
#undef S_FEAT_CLONE

inline s_persistent_class<s_fname> s_fname_registered("s_fname");
inline s_persistent_class<s_entity> s_entity_registered("s_entity");
inline s_persistent_class<s_attr> s_attr_registered("s_attr");
inline s_persistent_class<s_const> s_const_registered("s_const");
inline s_persistent_class<s_d_rout> s_d_rout_registered("s_d_rout");
inline s_persistent_class<s_n_rout> s_n_rout_registered("s_n_rout");
inline s_persistent_class<s_o_rout> s_o_rout_registered("s_o_rout");
inline s_persistent_class<s_x_rout> s_x_rout_registered("s_x_rout");

// One clone of the node per declared name, appended to the feature list.
void s_feat_replicate(const s_feat &node, const ref_list<s_fname> &names, ref_list<s_feat> &list);
// Likewise for constants; a unique constant's clones take the next unique values.
void s_const_replicate(const s_const &node, const ref_list<s_fname> &names, ref_list<s_feat> &list,
                       bool is_unique);
// One entity per declared name appended to the list; a name given twice is reported.
void s_entity_replicate(const s_entity &node, const std::vector<int> &names, ref_list<s_entity> &list);
