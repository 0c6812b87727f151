#include "cg_alist.h"

#include "cg_assrt.h"
#include "globals.h"

::cg_alist &globals::cg_alist() {
    static ::cg_alist *object = nullptr;
    return once(object);
}

std::vector<ref<i_assert>> cg_alist::translate(const ref_list<s_label> &list) const {
    std::vector<ref<i_assert>> clauses;
    for (const auto &clause : list)
        if (clause)
            if (ref<i_assert> a = globals::cg_assrt().translate(*clause)) clauses.push_back(a);
    return clauses;
}
