/*
 * Translates a debug instruction's list into an i_debug node with a copy of its labels, or gives
 * null without a list.
 */
#include "cg_debug.h"

#include "cg_slist.h"
#include "globals.h"
#include "i_debug.h"

::cg_debug &globals::cg_debug() {
    static ::cg_debug *object = nullptr;
    return once(object);
}

ref<i_code> cg_debug::translate(const s_debug &st) const {
    if (!st.code) return nullptr;
    return std::make_shared<i_debug>(globals::cg_slist().translate(*st.code),
                                     std::vector<int32_t>(st.labels.begin(), st.labels.end()));
}
