// "emain.c". The root creation procedure runs as the one version of its seed that every
// descendant of the root class uses, so an inherited procedure is called by its own C name.
#include "cmain.h"

#include "class_mgr.h"
#include "fdesc.h"
#include "globals.h"
#include "printer.h"
#include "str_mgr.h"
#include "ulc_env.h"
#include "vers_mgr.h"

namespace {

// Packs the procedure's name code and the root's class code into a seed, name times seed_factor
// plus class, and looks up the version that applies. If the answer is 0 the seed itself is used,
// so the caller gets a number it can split either way.
int32_t root_routine(const std::string &root, const std::string &root_creation) {
    int32_t seed = globals::str_mgr().string_code(root_creation) * fdesc::seed_factor +
            globals::str_mgr().class_code(root);
    int32_t version = vers_mgr::applicable_version(seed);
    return version != 0 ? version : seed;
}

}  // namespace

void cmain::make(const std::vector<int32_t> &classes, const std::string &root,
                 const std::string &root_creation) {
    // Set before the writers run, since they read it to choose between prototypes and old-style
    // declarations.
    make_ansi = globals::env().make_ansi;
    printer &p = globals::printer();
    p.open("emain.c", globals::env().cluster_name);
    int32_t creation = root_routine(root, root_creation);
    write_declarations(classes, root, creation);
    write_start_functions(root, creation);
    write_start(classes);
    p.close();
    // Taken after close, once the whole file has been written.
    changed = p.changed();
}

void cmain::write_declarations(const std::vector<int32_t> &classes, const std::string &root,
                               int32_t creation) {
    printer &p = globals::printer();
    p.put_line("#include           \"eiffel.h\"");
    p.put_separator();
    // Class 12 gives "ST12 (INTEGER);" in ANSI form and "ST12 ();" otherwise. write_start must get
    // the same list, or start would call functions that were not declared.
    for (int32_t c : classes) {
        p.put_string("extern   void      ST");
        p.put_integer(c);
        p.put_line(make_ansi ? " (INTEGER);" : " ();");
    }
    p.put_string("extern   void      ");
    // The remainder is the class and the quotient the feature, undoing the packing in
    // root_routine.
    p.put_feature_name(creation % fdesc::seed_factor, creation / fdesc::seed_factor);
    p.put_line(make_ansi ? " (RTF *, OBJREF);" : " ();");
    p.put_line("extern   ECDESC    ECD_" + root + ";");
    p.put_line("extern   INTEGER   RT_exit_code;");
    p.put_separator();
    p.put_line(make_ansi ? "static   void      start (void);" : "static   void      start ();");
    p.put_separator();
    p.new_line();
    p.put_separator();
}

void cmain::write_start_functions(const std::string &root, int32_t creation) {
    printer &p = globals::printer();
    // The parameters are written in the old style whatever make_ansi says.
    for (const char *line : {"void eiffel_start (argc, argv, envp)", "", "int     argc;", "char    **argv;",
                             "char    **envp;", "", "{", "", "    RT_start (argc, argv);", "}"})
        p.put_line(line);
    p.put_separator();
    // The generated code sets _a0 to VOIDREF before its address is registered, and calls setjmp
    // before start and the creation procedure. A jump back makes setjmp return non-zero and leads
    // to fail, which returns -1.
    for (const char *line :
         {"int  eiffel_run ()", "", "{", "    RT_jmp_buf *_env;", "    OBJREF  _a0;", "    RTF     _mf;", "",
          "    _env = RTC4_push ();", "    _a0  = VOIDREF;", "    RTF_sl(1, &_a0, (&_mf));",
          "    RTF_sn(\"main\");", "    RTF_sc;", " ", "    if (setjmp (_env))", "        goto fail;", "",
          "    start ();", "    RTMM_run ();", ""})
        p.put_line(line);
    // The object is made from the root class's own descriptor, even where the procedure called on
    // it belongs to an ancestor. By then start has run the set-up of the classes.
    p.put_line("    _a0 = RTMM_create (&ECD_" + root + ");");
    p.put_line("    RTMM_set_root (&_mf);");
    p.put_string("    ");
    p.put_feature_name(creation % fdesc::seed_factor, creation / fdesc::seed_factor);
    p.put_line(" (&_mf, _a0);");
    // A normal end returns RT_exit_code, so the program can finish without failure and still give
    // a status other than 0.
    for (const char *line :
         {"", "#ifdef EPROFILE", "    _eprof_end ();", "#endif", "    RT_end ((INTEGER) 0);",
          "    return ((int) RT_exit_code);", "", "fail :", "#ifdef EPROFILE", "    _eprof_end ();", "#endif",
          "    RT_end ((INTEGER) -1);", "    return (-1);", "}"})
        p.put_line(line);
    p.put_separator();
}

// Every class's descriptor set-up with its height, in the class list's order.
void cmain::write_start(const std::vector<int32_t> &classes) {
    printer &p = globals::printer();
    p.put_line(make_ansi ? "static  void  start (void)" : "static  void  start ()");
    p.new_line();
    p.put_line("{");
    // Class 12 at depth 3 gives the line "ST12 ((INTEGER) 3);". An empty list leaves start with an
    // empty body.
    for (int32_t c : classes) {
        p.put_string("    ST");
        p.put_integer(c);
        p.put_string(" ((INTEGER) ");
        p.put_integer(globals::class_mgr().depth(c));
        p.put_line(");");
    }
    p.put_line("}");
    p.put_separator();
}
