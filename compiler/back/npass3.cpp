// The pass-3 driver. The lists follow the reasons: "C<n>.c" is compiled when it changed in this
// run (reason 4), "S<n>.c" when it was rewritten and changed or reason 7 asks, and everything
// while "cc.suc" is missing, which the compile list removes whenever it names a file.
#include "npass3.h"

#include <optional>
#include <string>
#include <unordered_set>

#include "class_mgr.h"
#include "cmain.h"
#include "cmain1.h"
#include "comp_mgr.h"
#include "console.h"
#include "csel.h"
#include "deadcode.h"
#include "dep_mgr.h"
#include "err_hdl.h"
#include "h_code.h"
#include "i_class.h"
#include "key_priority_queue.h"
#include "lstrings.h"
#include "printer.h"
#include "pro_mgr.h"
#include "rt_bridge.h"
#include "s_class.h"
#include "str_mgr.h"
#include "symtab.h"
#include "syntax.h"
#include "ulc_env.h"
#include "universe.h"
#include "vers_mgr.h"

::npass3 &globals::npass3() {
    static ::npass3 *object = nullptr;
    return once(object);
}

// The exception code of the interrupt signal, which the run-time library records.
static constexpr int interrupt_code = 10037;

void npass3::execute() {
    try {
        run();
    } catch (...) {
        if (is_open) {
            comp.close();
            link.close();
            make.close();
        }
        marker_present.reset();
        throw;
    }
    marker_present.reset();
}

void npass3::run() {
    const ulc_env &env = mgrs::env();
    built = rt_bridge::file_exists(rt_bridge::path_name(env.cluster_name, "cc.suc"));
    marker_present = built;
    comp.make();
    link.make();
    make.make();
    is_open = true;
    translate_classes();
    deadcode().make();
    std::vector<int32_t> classes = list_classes();
    clean_up();
    print_summary(translated, total);
    write_system_files(classes);
    add_clauses();
    comp.close();
    link.close();
    make.close();
}

void npass3::translate_classes() {
    ::class_mgr &classes = mgrs::class_mgr();
    ::comp_mgr &reasons = mgrs::comp_mgr();
    ::err_hdl &errors = mgrs::err_hdl();
    key_priority_queue queue = classes.sorted_classes();
    total = static_cast<int>(queue.count()) - 1;
    translated = 0;
    for (; !queue.empty(); queue.remove()) {
        int32_t c = queue.item();
        errors.set_path(classes.path_string(c));
        if (c != mgrs::none_class_code()) {
            errors.reset_count();
            if (reasons.has_reason(c, 3)) {
                mgrs::pro_mgr().remove_class(c);
                print_progress(c);
                translate_class(c);
                translated++;
                if (mgrs::pro_mgr().parameters_changed(c)) {
                    mgrs::dep_mgr().parameters_changed(c);
                    mgrs::vers_mgr().parameters_changed(c);
                }
            }
            if (errors.count() != 0) rt_bridge::raise("Pass 3", "semantic error", 1);
            reasons.clear_reason(c, 3);
        }
        if (rt_bridge::last_signal() == interrupt_code) rt_bridge::raise("Pass 3", "aborted by user", 1);
    }
}

void npass3::translate_class(int32_t c) {
    globals::symtab().start_class(c);
    ::i_class &cls = globals::i_class();
    cls.make(c);
    h_code header;
    header.make(c);
    header.write_header_files();
    ref<s_class> tree = globals::syntax().retrieve(c);
    if (!tree) rt_bridge::raise("Pass 3", "no syntax tree", 1);
    cls.open_c_file();
    cls.translate_routines(*tree);
    tree.reset();
    // A class whose translation was reported gets no C file: the one of its last good
    // translation stays, and the class keeps its reason to be translated in the next run.
    if (mgrs::err_hdl().count() != 0) {
        globals::printer().discard();
        return;
    }
    if (cls.print_c_file(header)) mgrs::comp_mgr().set_reason(c, 4);
}

std::vector<int32_t> npass3::list_classes() {
    ::comp_mgr &reasons = mgrs::comp_mgr();
    std::vector<int32_t> list;
    // Which selector files are there is read from one listing of the cluster directory, at
    // the first need: a look at each would cost a system call per class.
    std::optional<std::unordered_set<std::string>> present;
    auto is_present = [&](const std::string &name) {
        if (!present) {
            std::vector<std::string> names = rt_bridge::file_list(mgrs::env().cluster_name);
            present.emplace(names.begin(), names.end());
        }
        return present->count(name) != 0;
    };
    for (key_priority_queue queue = mgrs::class_mgr().sorted_classes(); !queue.empty(); queue.remove()) {
        int32_t c = queue.item();
        if (c == mgrs::none_class_code()) continue;
        list.push_back(c);
        link.add_object(c, "C");
        if (reasons.has_reason(c, 4) || !built) comp.add_class_file(c, "C");
        if (!vers_mgr::has_selections(c)) continue;
        link.add_object(c, "S");
        // Without "cc.suc" every selector file is listed, but only one whose sets changed, or
        // that is missing, is written again. A file written again anyway is not looked for.
        auto missing = [&] {
            return !built && (mgrs::env().cluster_made || !is_present("S" + std::to_string(c) + ".c"));
        };
        if (reasons.has_reason(c, 5) || missing()) {
            csel selectors;
            selectors.make(mgrs::vers_mgr().selections_of_class(c), c);
            if (selectors.changed || !built || reasons.has_reason(c, 7)) comp.add_class_file(c, "S");
        } else if (!built) {
            comp.add_class_file(c, "S");
        }
    }
    return list;
}

// A class that left the system is no longer among the sorted classes: its reason 6 is found
// in the reasons table.
void npass3::clean_up() {
    ::comp_mgr &reasons = mgrs::comp_mgr();
    const std::string &cluster = mgrs::env().cluster_name;
    for (int32_t c : reasons.classes_with_reasons()) {
        if (c == mgrs::none_class_code() || !reasons.has_reason(c, 6)) continue;
        for (const char *prefix : {"C", "S", "H"}) {
            std::string path = rt_bridge::path_name(
                    cluster, prefix + std::to_string(c) + (prefix[0] == 'H' ? ".h" : ".c"));
            if (rt_bridge::file_exists(path)) rt_bridge::delete_file(path);
        }
    }
    for (int32_t c : reasons.classes_with_reasons())
        for (int32_t reason : {4, 5, 6, 7}) reasons.clear_reason(c, reason);
}

void npass3::write_system_files(const std::vector<int32_t> &classes) {
    const ::universe &u = globals::universe();
    cmain start;
    start.make(classes, u.root, u.root_creation);
    if (start.changed || !built) comp.add_emain();
    cmain1 main_file;
    main_file.make();
    if (main_file.changed || !built) comp.add_main();
    if (globals::lstrings().changed() || !built) {
        comp.add_els();
        globals::lstrings().set_unchanged();
    }
}

void npass3::add_clauses() {
    const ::universe &u = globals::universe();
    for (const auto &clause : u.link)
        for (const std::string &file : clause.files) link.add_link_file(file);
    for (const auto &clause : u.lib)
        for (const std::string &file : clause.files) link.add_lib(file);
    for (const auto &clause : u.make) {
        for (const std::string &option : clause.options) make.add_option(option);
        for (const std::string &file : clause.files) make.add_file(file);
        make.flush_group();
    }
}

void npass3::print_progress(int32_t c) {
    std::string name = mgrs::str_mgr().string_of(mgrs::class_mgr().base_class(c)).value_or("");
    console_put("Pass 3 on class " + name + "                 \r");
}

void npass3::print_summary(int count, int of) {
    console_put("Pass 3 : " + std::to_string(count) + "/" + std::to_string(of) +
                " Classes recompiled.            \n");
}
