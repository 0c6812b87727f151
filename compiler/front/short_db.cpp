// The short-form store.
#include "short_db.h"

// The short-form store, one of the shared objects; made here, beside its class, so that the
// core's shared objects need no header of the front end.
::short_db &globals::short_db() {
    static ::short_db *object = nullptr;
    return once(object, &::short_db::open);
}
