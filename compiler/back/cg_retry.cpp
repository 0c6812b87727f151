/*
 * Turns a retry instruction into a new i_retry node, reading nothing from its record.
 */
#include "cg_retry.h"

#include "globals.h"
#include "i_retry.h"

::cg_retry &globals::cg_retry() {
    static ::cg_retry *object = nullptr;
    return once(object);
}

ref<i_code> cg_retry::translate(const s_retry &) const { return std::make_shared<i_retry>(); }
