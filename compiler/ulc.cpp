// The compiler driver: the steps of a run in their order, and the rescue that ends every failed run.
#include "ulc.h"

#include <cstdio>
#include <string>
#include <utility>

#include "comp_mgr.h"
#include "console.h"
#include "edbase.h"
#include "epdl.h"
#include "errors.h"
#include "err_hdl.h"
#include "globals.h"
#include "group_lock.h"
#include "inl_mgr.h"
#include "lstrings.h"
#include "messages.h"
#include "npass1.h"
#include "npass2.h"
#include "npass3.h"
#include "printer.h"
#include "prs_entries.h"
#include "record_codec.h"
#include "rt_bridge.h"
#include "short_db.h"
#include "sigdb.h"
#include "syntax.h"
#include "ulc_env.h"
#include "ulc_exception.h"
#include "universe.h"

static constexpr int interrupt_code = 10037;
static const char *const build_request = "ulcb.inp";

// An interrupt is recorded by the run-time library; a run notices it between its steps.
static void poll_interrupt() {
    if (rt_bridge::last_signal() == interrupt_code) rt_bridge::raise("Compiler", "aborted by user", 1);
}

// A failure the compiler reported (settings, validity, a pass stopped) leaves the database in
// a state its managers can save. Any other exception may have come in the middle of an update,
// so nothing of that run is saved as trusted.
static bool reported(const std::exception_ptr &failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const ulc_exception &e) {
        return e.routine() == "Validity error" || e.routine() == "Compiler" ||
                e.routine().rfind("Pass ", 0) == 0;
    } catch (...) {
        return false;
    }
}

// The syntax-tree, short-form and signature stores, closed at the end of every run that opened the database.
static void close_stores() {
    globals::syntax().close();
    globals::short_db().close();
    globals::sigdb().close();
}

// The exception codes of the run-time library's failed file operations.
static constexpr int first_file_code = 10020, last_file_code = 10030;

// A failure that no report of the run described goes to standard error and "ulc.err", with the
// path it concerns; the file being written names its target rather than its temporary copy. A
// damaged record found during the run saves nothing, so the next run rebuilds.
static void report_failure(const std::exception_ptr &failure, const std::string &output, const std::string &temp) {
    err_hdl &errors = mgrs::err_hdl();
    try {
        std::rethrow_exception(failure);
    } catch (const damaged_record &e) {
        errors.put_string(std::string("\nWarning: the database is damaged (") + e.what() +
                          "); the next run rebuilds it.\n");
    } catch (const ulc_exception &e) {
        if (e.routine() == "Validity error") return;
        // A pass stopped after its reports; the settings said on standard output what failed
        // (code 0), the database core wrote its own report (code 1).
        if (e.routine().rfind("Pass ", 0) == 0 || e.routine() == "Compiler") {
            bool said = e.routine() == "Compiler" ? e.code() == 1 : errors.count() != 0;
            if (!said) errors.put_string("\n" + e.routine() + ": " + e.tag() + ".\n");
            return;
        }
        std::string path = !temp.empty() && e.tag() == temp ? output : e.tag();
        if (e.code() == 10028 || e.code() == 10029)
            errors.put_string("\nThe disk is full: the file \"" + path + "\" could not be written.\n");
        else if (e.code() == 10019)
            errors.put_string("\nWarning: the database file \"" + path +
                              "\" is damaged; the next run rebuilds it.\n");
        else if (e.code() >= first_file_code && e.code() <= last_file_code)
            errors.put_string("\nThe file operation " + e.routine() + " failed on \"" + path + "\": " +
                              rt_bridge::explanation(e.code()) + ".\n");
        else
            errors.put_string("\nInternal failure in " + e.routine() + ": " + e.tag() + " (code " +
                              std::to_string(e.code()) + ").\n");
    } catch (const std::exception &e) {
        errors.put_string(std::string("\nInternal failure: ") + e.what() + ".\n");
    } catch (...) {
        errors.put_string("\nInternal failure.\n");
    }
}

// Stores what the run leaves for the next one: the literal strings, the stores and the managers.
static void save_database() {
    globals::lstrings().store(mgrs::edbase().lstr_path, mgrs::env().cluster_name);
    close_stores();
    mgrs::edbase().close();
}

static void put(const char *text) { console_put(text); }

static void remove_build_request() {
    if (rt_bridge::file_exists(build_request)) rt_bridge::delete_file(build_request);
}

// The markers that the run read go now, unless they went already: a failure to delete them is
// reported like any other.
static void drop_markers() {
    try {
        mgrs::edbase().before_change();
    } catch (...) {
        report_failure(std::current_exception(), "", "");
    }
}

void ulc::make(const std::vector<std::string> &arguments) {
    bool database_open = false, writing = false, run_build = false, before_lock = true;
    // Held until the rescue below has saved what it saves.
    group_lock lock;
    try {
        rt_bridge::catch_signal(interrupt_code);
        globals::messages().make();
        ulc_env &env = mgrs::env();
        env.make(arguments);
        before_lock = false;
        lock.take(env.group_name, env.program_name, interrupt_code);
        // The build step builds only what a run that ended well requested: an earlier request
        // goes first, once no other run on the program can write or remove it, and the request
        // of this run is written last.
        remove_build_request();
        mgrs::edbase().open(env.cluster_name, env.group_name);
        database_open = true;
        mgrs::err_hdl().set_pass(0);
        if (env.print_warnings) mgrs::err_hdl().set_warnings(true);
        poll_interrupt();
        epdl().make(env.pdl_file, globals::universe());
        set_c_error_handler(mgrs::err_hdl());
        set_c_universe(globals::universe());
        mgrs::err_hdl().set_pass(1);
        poll_interrupt();
        globals::npass1().execute();
        mgrs::err_hdl().set_pass(2);
        poll_interrupt();
        globals::npass2().execute();
        mgrs::err_hdl().set_pass(3);
        globals::npass3().execute();
        // With the C step on, called features without an implementation hold the build back.
        run_build = env.do_cc && !mgrs::comp_mgr().report_not_implemented();
        writing = true;
        if (env.finish_mode) write_inline_header();
        copy_runtime_header();
        save_database();
        // A run that ends well without a report leaves no error file of an earlier run.
        bool reported_any = mgrs::err_hdl().written();
        mgrs::err_hdl().close();
        writing = false;
        if (!reported_any && rt_bridge::file_exists("ulc.err")) rt_bridge::delete_file("ulc.err");
        if (run_build) write_build_request(env.program_name, env.optimize);
    } catch (...) {
        std::exception_ptr failure = std::current_exception();
        bool interrupted = rt_bridge::last_signal() == interrupt_code;
        // A run that saves nothing leaves none of the markers it read, even when it changed no
        // file (it found a damaged record, say): the next run rebuilds.
        bool saving = database_open && !writing && (interrupted || reported(failure));
        if (!saving) drop_markers();
        // An unfinished output file is dropped first, so the target stays as it was and the
        // literal files below can be written through the same printer.
        printer &out = globals::printer();
        // The printer's last target and temporary file, which a failure of its writes names.
        auto drop_output = [&out] {
            std::pair<std::string, std::string> paths{out.path(), out.tpath()};
            out.discard();
            return paths;
        };
        auto [output, temp] = drop_output();
        if (writing) {
            put("\n**** PANIC -  Fatal write error.\n");
            put("\n**** Database will be corrupted.\n");
            put("\n**** Use dbsweep.\n");
        }
        if (!interrupted) report_failure(failure, output, temp);
        if (saving) {
            // A save that fails too leaves the directories without their markers: the next run rebuilds.
            try {
                save_database();
            } catch (...) {
                std::exception_ptr again = std::current_exception();
                auto [written, written_temp] = drop_output();
                report_failure(again, written, written_temp);
                drop_markers();
            }
        }
        // A run that failed before it tried the lock removes the request now; one whose wait
        // was interrupted leaves the request of the run it waited for.
        if (before_lock) {
            try {
                remove_build_request();
            } catch (...) {
                report_failure(std::current_exception(), "", "");
            }
        }
        set_exit_code(-1);
        if (interrupted) {
            put("\n**** Compiler aborted by user\n");
        } else {
            put("\n**** Compilation failed.");
            mgrs::err_hdl().close();
            // Only a file this run could write is pointed to.
            if (rt_bridge::file_exists("ulc.err")) put("\n**** Error messages can be found in \"ulc.err\".\n");
            else put("\n");
        }
        mgrs::err_hdl().close();
    }
}

void ulc::set_c_error_handler(err_hdl &handler) { c_set_err_hdl(handler); }

void ulc::set_c_universe(universe &u) { c_set_universe(u); }

// A directory in the target's place is named as the file operation's failure. Like every file
// the printer writes, the copy is replaced only when its text differs, so its time stays and a
// build by make compiles nothing again for it.
void ulc::copy_runtime_header() {
    const ulc_env &env = mgrs::env();
    std::string source = rt_bridge::path_name(rt_bridge::path_name(env.eiffel_dir, "run3"), "eiffel.h");
    std::string target = rt_bridge::path_name(env.cluster_name, "eiffel.h");
    if (rt_bridge::cluster_exists(target)) rt_bridge::raise("copy_file", target, 10027);
    if (!rt_bridge::file_holds(target, rt_bridge::read_file(source))) rt_bridge::copy_file(source, target);
}

void ulc::write_inline_header() {
    printer &p = globals::printer();
    p.open("e_inline.h", mgrs::env().cluster_name);
    mgrs::inl_mgr().write_header(p);
    p.close();
}

void ulc::write_build_request(const std::string &program_name, bool optimize) {
    ulc_env::c_write_build_input(program_name, optimize);
}

void ulc::set_exit_code(int code) { rt_bridge::set_exit_code(code); }
