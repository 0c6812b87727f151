#include "mgrs.h"

#include "edbase.h"
#include "err_hdl.h"
#include "page_mgr.h"
#include "str_mgr.h"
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

::edbase& mgrs::edbase() {
    static ::edbase* object = nullptr;
    return once(object);
}

::str_mgr& mgrs::str_mgr() {
    static ::str_mgr* object = nullptr;
    if (object == nullptr) {
        once(object, &::str_mgr::make, edbase().str_path);
        edbase().set_str_open();
    }
    return *object;
}

::page_mgr& mgrs::page_mgr() {
    static ::page_mgr* object = nullptr;
    if (object == nullptr) {
        once(object, &::page_mgr::make, edbase().page_path1, edbase().page_path2);
        edbase().set_page_open();
    }
    return *object;
}
