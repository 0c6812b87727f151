// The syntax-tree store.
#include "syntax.h"

// The syntax-tree store, one of the shared objects; made here, beside its class, so that the
// core's shared objects need no header of the front end.
::syntax &globals::syntax() {
    static ::syntax *object = nullptr;
    return once(object, &::syntax::open);
}
