/*
 * Runs folding passes, each on the tree the last returned, until none calls set_changed.
 */
#include "optimiz.h"

#include "globals.h"

::optimiz &globals::optimiz() {
    static ::optimiz *object = nullptr;
    return once(object);
}

ref<i_code> optimiz::optimize(ref<i_code> code) {
    changed = true;
    while (changed) {
        changed = false;
        code = code->optimize();
    }
    return code;
}
