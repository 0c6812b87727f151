#include "mgrs.h"

#include "err_hdl.h"
#include "ulc_env.h"

// The settings are filled by ulc_env::make, which the driver calls.
ulc_env& mgrs::env() {
    static ulc_env* object = nullptr;
    return once(object);
}

::err_hdl& mgrs::err_hdl() {
    static ::err_hdl* object = nullptr;
    return once(object);
}
