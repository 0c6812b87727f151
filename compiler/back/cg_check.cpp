#include "cg_check.h"

#include "cg_alist.h"
#include "globals.h"
#include "i_check.h"

::cg_check &globals::cg_check() {
    static ::cg_check *object = nullptr;
    return once(object);
}

ref<i_code> cg_check::translate(const s_check &st) const {
    auto check = std::make_shared<i_check>();
    check->clauses = globals::cg_alist().translate(st.code);
    return check->clauses.empty() ? nullptr : check;
}
