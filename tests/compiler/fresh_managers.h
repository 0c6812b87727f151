// The managers of the program database made again on files of their own, so that each test of
// a process starts from empty tables and relations.
#pragma once

#include <string>

#include "call_mgr.h"
#include "class_mgr.h"
#include "comp_mgr.h"
#include "dep_mgr.h"
#include "edbase.h"
#include "globals.h"
#include "messages.h"
#include "page_mgr.h"
#include "pro_mgr.h"
#include "vers_mgr.h"

inline void fresh_managers() {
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
    mgrs::dep_mgr().make(db.dep_path);
    mgrs::vers_mgr().make(db.vers_path);
    mgrs::pro_mgr() = pro_mgr();
    mgrs::pro_mgr().make(db.pro_path);
}
