// What the tests of pass 3's writers share: the managers made afresh on database files of
// their own, and an empty cluster directory "prog.p" holding the installation's "eiffel.h".
#pragma once

#include <filesystem>
#include <string>

#include "call_mgr.h"
#include "class_mgr.h"
#include "comp_mgr.h"
#include "edbase.h"
#include "fdesc.h"
#include "globals.h"
#include "messages.h"
#include "page_mgr.h"
#include "pro_mgr.h"
#include "str_mgr.h"
#include "ulc_env.h"
#include "vers_mgr.h"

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
    static int run = 0;
    std::string tag = std::to_string(++run);
    edbase &db = mgrs::edbase();
    db.str_path = "names" + tag + ".db";
    db.comp_path = "reasons" + tag + ".db";
    db.class_path = "classes" + tag + ".db";
    db.call_path = "calls" + tag + ".db";
    db.vers_path = "vers" + tag + ".db";
    db.dep_path = "deps" + tag + ".db";
    db.pro_path = "protos" + tag + ".db";
    db.page_path1 = "pages_state" + tag + ".db";
    db.page_path2 = "pages" + tag + ".db";
    globals::messages().make();
    mgrs::page_mgr().make(db.page_path1, db.page_path2);
    mgrs::class_mgr() = class_mgr();
    mgrs::class_mgr().make(db.class_path);
    mgrs::comp_mgr() = comp_mgr();
    mgrs::comp_mgr().make(db.comp_path);
    mgrs::call_mgr().make(db.call_path);
    mgrs::vers_mgr().make(db.vers_path);
    mgrs::pro_mgr() = pro_mgr();
    mgrs::pro_mgr().make(db.pro_path);
    ulc_env &env = mgrs::env();
    env.optimize = false;
    env.make_ansi = true;
    env.cluster_name = "prog.p";
    std::filesystem::remove_all("prog.p");
    std::filesystem::create_directory("prog.p");
    std::filesystem::copy_file(KESTAVIN_DIR "run3/eiffel.h", "prog.p/eiffel.h");
}
