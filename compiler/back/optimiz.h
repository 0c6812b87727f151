// The fixpoint driver of constant folding: folds an expression again and
// again until one whole pass over it changes nothing.
#pragma once

#include "i_code.h"

class optimiz {
public:
    // Some node replaced itself in the current pass.
    bool changed = false;

    ref<i_code> optimize(ref<i_code> code);
    // Called by a node that replaces itself.
    void set_changed() { changed = true; }
    // A fold that replaced the node: tells the driver and answers the replacement.
    ref<i_code> replaced(ref<i_code> code) {
        set_changed();
        return code;
    }
};
