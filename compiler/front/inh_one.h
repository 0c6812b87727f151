// One parent clause applied to the stored flat form of that parent: the parent type and its
// actual generics checked, the actuals substituted into inherited signatures, then the rename,
// undefine, redefine, select and export subclauses, with every validity check of those clauses.
#pragma once
#include <vector>

#include "flat_if.h"
#include "globals.h"
#include "s_class.h"

class inh_one : public globals {
public:
    // The parent's flat form as the heir sees it: pf itself, changed in place, or a new flat
    // form when the clause renames.
    ref<flat_if> inherit(const ref<flat_if> &pf, const s_parent &p);

    // The name's text begins with "_i" (an infix operator) or "_p" (a prefix operator).
    static bool is_infix_name(int name);
    static bool is_prefix_name(int name);

private:
    void check_generic_count(const flat_if &pf);
    bool rename(fl_fdesc &g);
    void undefine(flat_if &result);
    void redefine(flat_if &result);
    void select(flat_if &result);
    void export_(flat_if &result);

    const ref_list<s_type> *actual_generics = nullptr;  // as written in the heir; none when not generic
    const s_parent *clause = nullptr;  // the parent clause being applied
    int line_number = 0;
    std::vector<bool> used;  // per rename pair: its old name matched an inherited feature
};
