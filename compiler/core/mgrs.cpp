/*
 * Makes shared objects of the core at their first request and gives out the same one from then on,
 * through a static pointer that once fills. A database manager is built by its make from a path
 * held in edbase and is then marked open there, so the paths must be set before the first request.
 * The class code methods build on this: each asks str_mgr for a name and keeps the answer, so the
 * first to run may also make the string manager. Nothing here deletes an object.
 */
#include "mgrs.h"

#include "call_mgr.h"
#include "class_mgr.h"
#include "comp_mgr.h"
#include "dep_mgr.h"
#include "edbase.h"
#include "err_hdl.h"
#include "page_mgr.h"
#include "str_mgr.h"
#include "type_mgr.h"
#include "ulc_env.h"
#include "vers_mgr.h"

// The settings are filled by ulc_env::make, which the driver calls.
ulc_env &mgrs::env() {
    static ulc_env *object = nullptr;
    return once(object);
}

::err_hdl &mgrs::err_hdl() {
    // The leading :: is needed: within the class's scope the plain name means the method, which
    // hides the type.
    static ::err_hdl *object = nullptr;
    return once(object);
}

::edbase &mgrs::edbase() {
    static ::edbase *object = nullptr;
    return once(object);
}

::str_mgr &mgrs::str_mgr() {
    // The null test is repeated outside once so that set_str_open runs just for the call that made
    // the manager, and only after make has returned. A request from within make finds the pointer
    // already set and skips the block; a make that raises leaves the mark unset.
    static ::str_mgr *object = nullptr;
    if (object == nullptr) {
        once(object, &::str_mgr::make, edbase().str_path);
        edbase().set_str_open();
    }
    return *object;
}

::page_mgr &mgrs::page_mgr() {
    static ::page_mgr *object = nullptr;
    if (object == nullptr) {
        once(object, &::page_mgr::make, edbase().page_path1, edbase().page_path2);
        edbase().set_page_open();
    }
    return *object;
}

::class_mgr &mgrs::class_mgr() {
    static ::class_mgr *object = nullptr;
    if (object == nullptr) {
        once(object, &::class_mgr::make, edbase().class_path);
        edbase().set_class_open();
    }
    return *object;
}

::comp_mgr &mgrs::comp_mgr() {
    static ::comp_mgr *object = nullptr;
    if (object == nullptr) {
        once(object, &::comp_mgr::make, edbase().comp_path);
        edbase().set_comp_open();
    }
    return *object;
}

::dep_mgr &mgrs::dep_mgr() {
    static ::dep_mgr *object = nullptr;
    if (object == nullptr) {
        once(object, &::dep_mgr::make, edbase().dep_path);
        edbase().set_dep_open();
    }
    return *object;
}

::call_mgr &mgrs::call_mgr() {
    static ::call_mgr *object = nullptr;
    if (object == nullptr) {
        once(object, &::call_mgr::make, edbase().call_path);
        edbase().set_call_open();
    }
    return *object;
}

// Kept at file level, not inside vers_mgr, so that vers_mgr_made can test it without making the
// manager.
static ::vers_mgr *vers_object = nullptr;

::vers_mgr &mgrs::vers_mgr() {
    if (vers_object == nullptr) {
        once(vers_object, &::vers_mgr::make, edbase().vers_path);
        edbase().set_vers_open();
    }
    return *vers_object;
}

// Already true while the manager's make is still running, since once stores the pointer first.
bool mgrs::vers_mgr_made() { return vers_object != nullptr; }

::type_mgr &mgrs::type_mgr() {
    // No path and no open mark are involved, unlike the managers above.
    static ::type_mgr *object = nullptr;
    return once(object);
}

int32_t mgrs::bit_n_class_code() {
    // A local static is initialised at the first call, not at program start, when the paths would
    // not be set yet. If the lookup raises, the static stays uninitialised and the next call asks
    // again.
    static const int32_t code = str_mgr().class_code("bit_n");
    return code;
}

int32_t mgrs::integer_class_code() {
    static const int32_t code = str_mgr().class_code("integer");
    return code;
}

int32_t mgrs::real_class_code() {
    static const int32_t code = str_mgr().class_code("real");
    return code;
}

int32_t mgrs::character_class_code() {
    static const int32_t code = str_mgr().class_code("character");
    return code;
}

int32_t mgrs::boolean_class_code() {
    static const int32_t code = str_mgr().class_code("boolean");
    return code;
}

int32_t mgrs::pointer_class_code() {
    static const int32_t code = str_mgr().class_code("pointer");
    return code;
}

int32_t mgrs::array_class_code() {
    static const int32_t code = str_mgr().class_code("array");
    return code;
}

// The name looked up starts with an underscore that the method's name lacks.
int32_t mgrs::i_array_class_code() {
    static const int32_t code = str_mgr().class_code("_i_array");
    return code;
}

int32_t mgrs::c_array_class_code() {
    static const int32_t code = str_mgr().class_code("_c_array");
    return code;
}

int32_t mgrs::b_array_class_code() {
    static const int32_t code = str_mgr().class_code("_b_array");
    return code;
}

int32_t mgrs::r_array_class_code() {
    static const int32_t code = str_mgr().class_code("_r_array");
    return code;
}

int32_t mgrs::double_class_code() {
    static const int32_t code = str_mgr().class_code("double");
    return code;
}

int32_t mgrs::zor_spec_class_code() {
    static const int32_t code = str_mgr().class_code("zor_spec");
    return code;
}

int32_t mgrs::i_zor_spec_class_code() {
    static const int32_t code = str_mgr().class_code("_i_zor_spec");
    return code;
}

int32_t mgrs::c_zor_spec_class_code() {
    static const int32_t code = str_mgr().class_code("_c_zor_spec");
    return code;
}

int32_t mgrs::b_zor_spec_class_code() {
    static const int32_t code = str_mgr().class_code("_b_zor_spec");
    return code;
}

int32_t mgrs::r_zor_spec_class_code() {
    static const int32_t code = str_mgr().class_code("_r_zor_spec");
    return code;
}

int32_t mgrs::any_class_code() {
    static const int32_t code = str_mgr().class_code("any");
    return code;
}

int32_t mgrs::string_class_code() {
    static const int32_t code = str_mgr().class_code("string");
    return code;
}

int32_t mgrs::general_class_code() {
    static const int32_t code = str_mgr().class_code("general");
    return code;
}

int32_t mgrs::none_class_code() {
    static const int32_t code = str_mgr().class_code("none");
    return code;
}
