#include "cg_check.h"

#include "cg_assrt.h"
#include "globals.h"
#include "i_check.h"

ref<i_code> cg_check::translate(const s_check &st) const {
    auto check = std::make_shared<i_check>();
    for (const auto &clause : st.code)
        if (clause)
            if (ref<i_assert> a = globals::cg_assrt().translate(*clause)) check->add_clause(a);
    return check->clauses.empty() ? nullptr : check;
}
