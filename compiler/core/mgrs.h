// The shared objects of the compiler's core, one per run, each made at its
// first use: the settings, the error handler and (added by their owners) the
// database managers.
#pragma once

#include <cstdint>
#include <utility>

class ulc_env;
class err_hdl;
class edbase;
class str_mgr;
class page_mgr;
class type_mgr;
class class_mgr;
class comp_mgr;
class dep_mgr;
class call_mgr;
class vers_mgr;
class pro_mgr;
class inl_mgr;

class mgrs {
public:
    static ulc_env &env();
    static ::err_hdl &err_hdl();
    // Bare: the driver calls edbase::open with the settings' directories.
    static ::edbase &edbase();
    // The managers load their stored state when first used, after edbase::open set the paths.
    static ::str_mgr &str_mgr();
    static ::page_mgr &page_mgr();
    static ::class_mgr &class_mgr();
    // Keeps no data: made bare.
    static ::type_mgr &type_mgr();
    static ::comp_mgr &comp_mgr();
    static ::dep_mgr &dep_mgr();
    static ::call_mgr &call_mgr();
    static ::vers_mgr &vers_mgr();
    // The versions database was made in this run: its tables answer, not its stored index.
    static bool vers_mgr_made();
    static ::pro_mgr &pro_mgr();
    // Empty at every start: filled by the classes translated in the run.
    static ::inl_mgr &inl_mgr();

    // ====== Class codes of the basic classes, each looked up once per run ======
    static int32_t bit_n_class_code();
    static int32_t integer_class_code();
    static int32_t real_class_code();
    static int32_t character_class_code();
    static int32_t boolean_class_code();
    static int32_t pointer_class_code();
    static int32_t array_class_code();
    static int32_t i_array_class_code();
    static int32_t c_array_class_code();
    static int32_t b_array_class_code();
    static int32_t r_array_class_code();
    static int32_t double_class_code();
    static int32_t zor_spec_class_code();
    static int32_t i_zor_spec_class_code();
    static int32_t c_zor_spec_class_code();
    static int32_t b_zor_spec_class_code();
    static int32_t r_zor_spec_class_code();
    static int32_t any_class_code();
    static int32_t string_class_code();
    static int32_t general_class_code();
    static int32_t none_class_code();

protected:
    // The object is stored before its creation routine runs, so a call made
    // while it runs, or after it failed, gets the object as far as it was built.
    template <class T, class... Params, class... Args>
    static T &once(T *&slot, void (T::*creation)(Params...), Args &&...args) {
        if (slot == nullptr) {
            slot = new T();
            (slot->*creation)(std::forward<Args>(args)...);
        }
        return *slot;
    }
    // A bare once object: made without a creation routine.
    template <class T> static T &once(T *&slot) {
        if (slot == nullptr) slot = new T();
        return *slot;
    }
};
