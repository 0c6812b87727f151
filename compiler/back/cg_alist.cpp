#include "cg_alist.h"

#include "cg_assrt.h"
#include "globals.h"

std::vector<ref<i_assert>> cg_alist::translate(const ref_list<s_label> &list) const {
    std::vector<ref<i_assert>> clauses;
    for (const auto &clause : list)
        if (clause)
            if (ref<i_assert> a = globals::cg_assrt().translate(*clause)) clauses.push_back(a);
    return clauses;
}
