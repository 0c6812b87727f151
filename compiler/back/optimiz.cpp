#include "optimiz.h"

ref<i_code> optimiz::optimize(ref<i_code> code) {
    changed = true;
    while (changed) {
        changed = false;
        code = code->optimize();
    }
    return code;
}
