// The class's C file "C<n>.c": includes, declarations of everything its routines
// reported, once slots, inspect tables, the invariant routine, the routines, and
// the parts that follow from the attributes.
#include <string>

#include "class_mgr.h"
#include "err_hdl.h"
#include "globals.h"
#include "h_code.h"
#include "i_assert.h"
#include "i_class.h"
#include "i_rout.h"
#include "printer.h"
#include "runtime_header.h"
#include "str_mgr.h"
#include "ulc_env.h"

void i_class::open_c_file() {
    printer &p = globals::printer();
    ulc_env &env = globals::env();
    p.open("C" + std::to_string(classname) + ".c", env.cluster_name);
    bool basic = class_mgr::is_basic_type(classname);
    // Debug code is on only for a class that is not basic, and only when not optimising;
    // print_external_declarations asks for it again later.
    p.set_debug_code(!basic && !env.optimize);
    p.set_is_basic_class(basic);
    p.put_banner();
    p.set_cname(classname);
    // Holding starts after the banner, so the banner stays at the top of the file while the
    // invariant and the routines wait for the declarations.
    p.hold();
    file_open = true;
}

void i_class::print_invariant_part() {
    printer &p = globals::printer();
    // The temporaries' name and start match the array _t that print_invariant declares. This state
    // is set even when optimising, where no invariant routine follows.
    p.set_name_of_temp("_t");
    p.set_tempvar(0);
    p.set_tempstart(0);
    p.set_empty_inv(false);
    if (!globals::env().optimize) print_invariant();
}

void i_class::add_routine(std::shared_ptr<i_rout> r) {
    if (file_open)
        print_routine(*r);
    else
        routines.push_back(std::move(r));
}

// A class whose translation was reported gets no C file, and what was reported may have left
// a routine's intermediate code incomplete: from then on no routine is printed.
void i_class::print_routine(i_rout &r) {
    // insert tells whether the seed is new, so a seed called by several routines is noted once.
    // This happens as each routine is printed, before print_c_file writes the declarations.
    for (int32_t s : r.redefinitions)
        if (inherited_seeds.insert(s).second) inherited.emplace_back(s, r.declaration);
    if (globals::err_hdl().count() == 0) r.print();
}

// The routines' text, held back while they were printed, follows the declarations.
bool i_class::print_c_file(h_code &header) {
    printer &p = globals::printer();
    ulc_env &env = globals::env();
    // When translation ran without an open file, the file is started here and the invariant
    // printed first, which gives the same order as printing during translation.
    if (!file_open) {
        open_c_file();
        print_invariant_part();
    }
    // These are the routines kept while no file was open; otherwise the list is empty. They are
    // printed before the declarations because print_routine still adds to inherited, which
    // print_external_declarations reads.
    for (const auto &r : routines) print_routine(*r);
    routines.clear();
    file_open = false;
    p.stop_holding();

    // From here on text goes straight to the file, up to put_held, which appends the held
    // routines. C needs their types, flags and once arrays declared before use.
    print_includes();
    print_descriptors();
    if (!env.optimize) print_flags();
    print_selectors();
    print_external_declarations();
    print_public_declarations();
    print_once_arrays();
    print_tables();
    p.put_held();

    header.write_accessors();
    header.write_ecr();
    p.put_separator();
    header.write_st(debug_keys);
    p.put_separator();
    p.close();
    return p.changed();
}

void i_class::print_includes() {
    printer &p = globals::printer();
    ulc_env &env = globals::env();
    p.put_line("#include             \"eiffel.h\"");
    p.put_line("#include             \"els.h\"");
    if (env.optimize) p.put_line("#include             \"edcr.h\"");
    if (env.finish_mode) p.put_line("#include             \"e_inline.h\"");
    // The set gives the headers in ascending order of class code, each once; translate_routines
    // has put the class's own header among them.
    for (int32_t h : includes) p.put_line("#include             \"H" + std::to_string(h) + ".h\"");
    p.put_separator();
}

void i_class::print_descriptors() {
    printer &p = globals::printer();
    for (int32_t d : classdescs) {
        p.put_line("extern  ECDESC        ECD_" + globals::str_mgr().text_of(d) + ";");
        p.put_line("extern  ECDESC        EECD_" + globals::str_mgr().text_of(d) + ";");
    }
    // Without extern these two lines define the class's own descriptors, which the C files of
    // other classes refer to.
    p.put_line("ECDESC                ECD_" + globals::str_mgr().text_of(classname) + ";");
    p.put_line("ECDESC                EECD_" + globals::str_mgr().text_of(classname) + ";");
    p.put_separator();
}

void i_class::print_flags() {
    printer &p = globals::printer();
    // The flags are static, so each class's C file has its own copy, starting false; EFsysval
    // below is defined elsewhere and only declared.
    for (const char *flag : {"EFpre    ", "EFpost   ", "EFclass  ", "EFlinv   ", "EFlvar   ", "EFdb     ",
                             "EFchk    ", "EFtrace  "})
        p.put_line(std::string("static  BOOLEAN       ") + flag + "= false;");
    p.put_line("extern  BOOLEAN       EFsysval;");
    p.put_separator();
    // A flag is named by the string code of its key, so any text of a key gives a valid C name.
    for (int32_t k : debug_keys) p.put_line("static  BOOLEAN       EFDB_" + std::to_string(k) + " = false;");
    if (!debug_keys.empty()) p.put_separator();
}

void i_class::print_selectors() {
    printer &p = globals::printer();
    for (const i_declv &v : var_sel) {
        p.put_string("extern  ");
        p.put_ctype(v.type, true);
        // The star belongs to the result: the selector is declared as a function returning a
        // pointer to the attribute's C type.
        p.put_string("*V");
        p.put_feature_name(v.classname, v.featurename);
        p.put_line(globals::env().make_ansi ? " (OBJREF);" : " ();");
    }
    if (!var_sel.empty()) p.put_separator();
    for (i_declf &f : funct_sel) f.print_selector_declaration();
    if (!funct_sel.empty()) p.put_separator();
}

void i_class::print_external_declarations() {
    printer &p = globals::printer();
    ulc_env &env = globals::env();
    // An array class's own routine is defined in the file; an heir's is declared.
    if (int32_t a = h_code::array_ancestor(classname); a != 0 && a != classname) {
        // The parameter list is left open here and closed by the next line in both styles, so the
        // older style ends up with empty parentheses.
        p.put_string("extern  void          ");
        p.put_feature_name(a, globals::ra_zor_spec_code());
        p.put_line(env.make_ansi ? " (RTF *, OBJREF" : " (");
        p.put_line(");");
    }
    // Remembers whether any of the groups below wrote a line, since each may be empty and the
    // separator follows only real output.
    bool printed = false;
    if (!env.optimize)
        for (int32_t c : parents) {
            // print_invariant calls the invariant routine of each parent, so they are declared
            // whenever that routine is printed.
            p.put_line("extern  void          EI" + globals::str_mgr().text_of(c) +
                       (env.make_ansi ? " (OBJREF, char *);" : " ();"));
            printed = true;
        }
    for (i_declf &f : ext_functs) {
        // Class 0 marks an external C function. One that the run-time header already declares is
        // skipped, as a second declaration here could conflict with it.
        if (f.classname == 0 &&
            runtime_header::declares(env.eiffel_dir, globals::str_mgr().text_of(f.featurename)))
            continue;
        f.print_external_declaration();
        printed = true;
    }
    if (p.debug_code() && !inherited.empty()) {
        print_inherited_declarations();
        printed = true;
    }
    if (printed) p.put_separator();
}

void i_class::print_public_declarations() {
    // Declared ahead of their definitions, the routines can call each other whatever their order
    // in the file.
    for (i_declf &f : publ_functs) f.print_forward_declaration();
    if (!publ_functs.empty()) globals::printer().put_separator();
}

void i_class::print_once_arrays() {
    printer &p = globals::printer();
    static const char *const arrays[] = {"",
                                         "static  INTEGER       Eionce [",
                                         "static  CHARACTER     Econce [",
                                         "static  BOOLEAN       Ebonce [",
                                         "static  REAL          Eronce [",
                                         "static  OBJREF        Eoonce [",
                                         "static  POINTER       Eponce ["};
    // The loop index is the kind used by new_once_slot, so arrays must keep that order. A kind
    // without slots gets no array, because C has no arrays of length zero.
    for (int32_t k = 1; k <= 6; k++)
        if (once_vars[k] != 0) p.put_line(arrays[k] + std::to_string(once_vars[k]) + "];");
    if (once_count == 0) return;
    // Eonce is sized over all kinds together: two INTEGER slots and one REAL slot give Eionce [2],
    // Eronce [1] and Eonce [3].
    p.put_line("static  BOOLEAN       Eonce [" + std::to_string(once_count) + "];");
    p.put_separator();
}

void i_class::print_tables() {
    // The position is the number add_table returned, so the tables must be printed in the order
    // they were added.
    for (size_t t = 0; t < tables.size(); t++) tables[t].print(static_cast<int32_t>(t));
    if (!tables.empty()) globals::printer().put_separator();
}

void i_class::print_inherited_declarations() {
    printer &p = globals::printer();
    bool ansi = globals::env().make_ansi;
    for (const auto &[s, declaration] : inherited) {
        const std::vector<int32_t> &args = *declaration.arguments;
        p.put_string("extern  int           EPRE");
        p.put_integer(s);
        p.put_string(" (");
        if (ansi) {
            // Each argument type is followed by a comma because BOOLEAN always closes the list;
            // without arguments BOOLEAN stands alone.
            for (int32_t t : args) {
                p.put_ctype(t, false);
                p.put_string(", ");
            }
            p.put_string("BOOLEAN");
        }
        p.put_line(");");
        p.put_string("extern  void          EPOE");
        p.put_integer(s);
        p.put_string(" (");
        if (ansi) {
            for (size_t i = 0; i < args.size(); i++) {
                if (i > 0) p.put_string(", ");
                p.put_ctype(args[i], false);
            }
            if (declaration.type != 0) {
                p.put_string(", ");
                p.put_ctype(declaration.type, false);
                // A result that is neither basic nor a POINTER is passed by address, hence the
                // star after its type.
                if (!printer::is_basic(declaration.type) && !printer::is_pointer(declaration.type))
                    p.put_string(" *");
            }
        }
        p.put_line(");");
    }
}

void i_class::print_invariant() {
    printer &p = globals::printer();
    std::string name = globals::str_mgr().text_of(classname);
    if (globals::env().make_ansi) {
        p.put_line("void  EI" + name + " (OBJREF _a0, char *_rn)");
        p.new_line();
    } else {
        p.put_line("void  EI" + name + " (_a0, _rn)");
        p.new_line();
        p.put_line("OBJREF  _a0;");
        p.new_line();
        p.put_line("char    *_rn;");
        p.new_line();
    }
    p.put_line("{");
    // With no parents and no clauses the body stays empty, but the routine is still defined, since
    // the invariant routines of heirs call it.
    if (!parents.empty() || !classinv.empty()) {
        p.put_line("    RTF       _mf;");
        if (invtemps != 0) {
            // invtemps is the highest number of temporaries translate_routines found for the
            // invariant; with none the array is left out.
            p.put_line("    OBJREF    _t [" + std::to_string(invtemps) + "];");
            p.new_line();
        }
        // Both counters are raised around the checks and lowered again after them, so the two
        // pairs must stay balanced.
        p.put_line("    ++EFrec;");
        p.put_line("    ++RTMM_stop;");
        // The parents' invariants are checked before the class's own clauses, on the same object
        // and with the same name argument.
        for (int32_t c : parents) p.put_line("    EI" + globals::str_mgr().text_of(c) + " (_a0, _rn);");
        for (const auto &clause : classinv) clause->print_check(4, "CLASS_INVARIANT", false);
        p.put_line("    --EFrec;");
        p.put_line("    --RTMM_stop;");
    }
    p.put_line("}");
    p.put_separator();
}
