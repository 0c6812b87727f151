// What the tests of pass 3's writers share: the managers made afresh on database files of
// their own, and an empty cluster directory "prog.p" holding the installation's "eiffel.h".
#pragma once

#include <filesystem>
#include <string>

#include "fdesc.h"
#include "fresh_managers.h"
#include "globals.h"
#include "str_mgr.h"
#include "ulc_env.h"

inline const std::string separator =
        "/*------------------------------------------------------------------*/\n";

inline int32_t cls(const std::string &name) { return mgrs::str_mgr().class_code(name); }
inline int32_t str(const std::string &text) { return mgrs::str_mgr().string_code(text); }
inline int32_t seed(const std::string &name, int32_t c) { return str(name) * fdesc::seed_factor + c; }
// The C name of the feature of class c.
inline std::string e(const std::string &name, int32_t c) { return "E" + std::to_string(seed(name, c)); }
inline std::string n(int64_t c) { return std::to_string(c); }

// Each call starts the managers again from empty files; the settings are a debug build with
// ANSI prototypes in "prog.p".
inline void fresh_pass3_state() {
    fresh_managers();
    ulc_env &env = mgrs::env();
    env.optimize = false;
    env.make_ansi = true;
    env.cluster_name = "prog.p";
    std::filesystem::remove_all("prog.p");
    std::filesystem::create_directory("prog.p");
    std::filesystem::copy_file(KESTAVIN_DIR "run3/eiffel.h", "prog.p/eiffel.h");
}
