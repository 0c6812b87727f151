// The system-level C files: the exact "emain.c" and "main.c" in both prototype forms, compiled
// with the generated-C options and linked with hand-written class files and the run-time
// library to run the start-up; "edcr.h" created empty, filled when optimising, left alone when
// the reachable set did not change.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>

#include "call_mgr.h"
#include "cl_desc.h"
#include "class_mgr.h"
#include "cmain.h"
#include "cmain1.h"
#include "comp_mgr.h"
#include "deadcode.h"
#include "edbase.h"
#include "fdesc.h"
#include "gcc_check.h"
#include "pass3_fixture.h"
#include "globals.h"
#include "messages.h"
#include "page_mgr.h"
#include "runtime_environment.h"
#include "str_mgr.h"
#include "ulc_env.h"
#include "universe.h"
#include "vers_mgr.h"

namespace fs = std::filesystem;

namespace {

// Generates the system-level C files for a program of two classes and checks them as exact text,
// as code that compiles and as a running program. The fixture describes p and r in the global
// managers; cmain, cmain1 and deadcode work from that state and write into prog.p, and the tests
// read the files back. The changed flag of cmain and cmain1 tells whether a run produced a new
// text, so the order of runs within a test matters. For edcr.h the file date, in nanoseconds,
// shows whether it was written again.
long mtime_ns(const std::string &path) {
    struct stat st {};
    stat(path.c_str(), &st);
    return st.st_mtim.tv_sec * 1000000000L + st.st_mtim.tv_nsec;
}

// The root class r inherits its creation procedure make from its parent p.
class system_files : public ::testing::Test {
protected:
    void SetUp() override {
        fresh_pass3_state();
        p = cls("p");
        r = cls("r");
        // These heights are the arguments expected in the ST calls of emain.c: 1 for the parent p
        // and 0 for the root class r.
        mgrs::class_mgr().desc(p).depth = 1;
        mgrs::class_mgr().desc(r).depth = 0;
        // Maps make as seen from r to the version in p. This is why the tests look for E with the
        // seed of make in p, although the root is r.
        mgrs::vers_mgr().app_version[seed("make", r)] = seed("make", p);
        globals::universe().set_root("r", "make");
    }

    std::string emain_text() {
        cmain m;
        m.make({p, r}, "r", "make");
        // A run that repeats the text already in the file leaves changed false, so call this
        // helper only where a new text is due, as after a switch of make_ansi.
        EXPECT_TRUE(m.changed);
        return file_text("prog.p/emain.c");
    }

    std::string main_text() {
        cmain1 m;
        m.make();
        EXPECT_TRUE(m.changed);
        return file_text("prog.p/main.c");
    }

    // Class codes, set in SetUp after the state is reset. The generated names ST, E and ECR are
    // built from such numbers.
    int32_t p = 0, r = 0;
};

// The text is written out in full, so a change in the layout of the generated file has to be made
// here too. The ansi flag alters only the extern declarations and the two headers of start;
// eiffel_start and eiffel_run are the same in both forms.
std::string expected_emain(int32_t p, int32_t r, int32_t make, bool ansi) {
    std::string text = "#include           \"eiffel.h\"\n" + separator;
    for (int32_t c : {p, r}) text += "extern   void      ST" + n(c) + (ansi ? " (INTEGER);\n" : " ();\n");
    text += "extern   void      E" + n(make) + (ansi ? " (RTF *, OBJREF);\n" : " ();\n");
    text += "extern   ECDESC    ECD_r;\nextern   INTEGER   RT_exit_code;\n" + separator;
    text += std::string(ansi ? "static   void      start (void);\n" : "static   void      start ();\n") +
            separator + "\n" + separator;
    text += "void eiffel_start (argc, argv, envp)\n\nint     argc;\nchar    **argv;\nchar    **envp;\n\n{\n\n"
            "    RT_start (argc, argv);\n}\n" +
            separator;
    // setjmp comes before start (), so a failure during the set-up also lands at fail and returns
    // -1. The root object is created only after start () has run the ST calls, since creation uses
    // the descriptor ECD_r.
    text += "int  eiffel_run ()\n\n{\n    RT_jmp_buf *_env;\n    OBJREF  _a0;\n    RTF     _mf;\n\n"
            "    _env = RTC4_push ();\n    _a0  = VOIDREF;\n    RTF_sl(1, &_a0, (&_mf));\n    "
            "RTF_sn(\"main\");\n"
            "    RTF_sc;\n \n    if (setjmp (_env))\n        goto fail;\n\n    start ();\n    RTMM_run "
            "();\n\n"
            "    _a0 = RTMM_create (&ECD_r);\n    RTMM_set_root (&_mf);\n    E" +
            n(make) +
            " (&_mf, _a0);\n\n#ifdef EPROFILE\n    _eprof_end ();\n#endif\n    RT_end ((INTEGER) 0);\n"
            "    return ((int) RT_exit_code);\n\nfail :\n#ifdef EPROFILE\n    _eprof_end ();\n#endif\n"
            "    RT_end ((INTEGER) -1);\n    return (-1);\n}\n" +
            separator;
    text += std::string(ansi ? "static  void  start (void)\n" : "static  void  start ()\n") + "\n{\n    ST" +
            n(p) + " ((INTEGER) 1);\n    ST" + n(r) + " ((INTEGER) 0);\n}\n" + separator;
    return text;
}

TEST_F(system_files, emain_calls_every_set_up_and_the_inherited_creation_procedure) {
    // The first run uses the prototype form, so this test relies on make_ansi being true after the
    // reset.
    EXPECT_EQ(emain_text(), expected_emain(p, r, seed("make", p), true));
    expect_compiles("prog.p/emain.c");
    cmain again;
    // The same input again must not count as a change. This has to come before make_ansi is
    // switched, because the other form gives a different text.
    again.make({p, r}, "r", "make");
    EXPECT_FALSE(again.changed);
    mgrs::env().make_ansi = false;
    EXPECT_EQ(emain_text(), expected_emain(p, r, seed("make", p), false));
    expect_compiles("prog.p/emain.c");
}

TEST_F(system_files, main_is_an_int_function_with_exit_declared) {
    // Shared by both forms: main keeps its parameter types in either one, and only the two extern
    // lines before it depend on make_ansi.
    const std::string body = separator +
            "int main (int argc, char **argv, char **envp)\n\n{\n    int     result;\n\n"
            "    eiffel_start (argc, argv, envp);\n    result = eiffel_run ();\n    exit (result);\n}\n" +
            separator;
    EXPECT_EQ(main_text(),
              "#include <stdlib.h>\nextern  void    eiffel_start (int, char **, char **);\n"
              "extern  int     eiffel_run (void);\n" +
                      body);
    expect_compiles("prog.p/main.c");
    mgrs::env().make_ansi = false;
    EXPECT_EQ(main_text(),
              "#include <stdlib.h>\nextern  void    eiffel_start ();\nextern  int     eiffel_run ();\n" +
                      body);
    expect_compiles("prog.p/main.c");
}

// Hand-written class files in the form of generated code: each ST<n> reports its height, the
// parent's make reports the class of the object it runs on.
TEST_F(system_files, the_start_up_runs_the_root_procedure_after_every_set_up) {
    // Called for the files they write; the returned texts are not needed here.
    emain_text();
    main_text();
    std::string classes = "#include <stdio.h>\n#include \"eiffel.h\"\n";
    for (auto [c, name] : {std::pair{p, "p"}, {r, "r"}}) {
        std::string s = name;
        // The order inside ST matters. The fields of cd are filled first, the whole descriptor is
        // then copied to ecd, and f6 is set on the copy alone, before both are handed to
        // RTMM_notify. A field of cd set after the copy would be missing from ecd.
        classes += "typedef struct { char _E_NO_ATTR; } ECA_" + s + ";\nECDESC ECD_" + s + ", EECD_" + s +
                ";\n" + "static void ECR" + n(c) + " (OBJREF o) { (void) o; }\n" +  //
                "void ST" + n(c) + " (INTEGER d)\n\n{\n    ECDESC *cd = &ECD_" + s + ", *ecd = &EECD_" +
                s + ";\n" + "    cd->f1 = (INTEGER) " + n(c) +
                ";\n    cd->f2 = d;\n    cd->f3 = sizeof (ECA_" + s + ");\n    cd->f12 = \"" + s +
                "\";\n    cd->f13 = ECR" + n(c) + ";\n    cd->f14 = RT_null;\n" +
                "    cd->f20 = (char *) \" \";\n    cd->f9 = &EECD_" + s + ";\n" +
                "    OS_memcpy ((CHARACTER *) ecd, (CHARACTER *) cd, (INTEGER) sizeof (ECDESC));\n" +
                "    ecd->f6 = true;\n    RTMM_notify (cd, ecd);\n    printf (\"ST " + s +
                " %d\\n\", (int) d);\n}\n";
    }
    // Only p's version of make is defined, so the program links only if emain.c calls that one.
    // The object is still an r, so the class number it prints is that of r.
    classes += "void E" + n(seed("make", p)) +
            " (RTF *_cf, OBJREF Current) { (void) _cf; printf (\"make on %d\\n\", (int) ECNR (Current)); }\n";
    write_file("prog.p/classes.c", classes);
    // An assertion that stops the test, because without a linked program there is nothing to run
    // below.
    ASSERT_EQ(run_gcc(std::string(generated_c_options) +
                      " prog.p/emain.c prog.p/main.c prog.p/classes.c " KESTAVIN_DIR
                      "run3/librun3.a -lm " RUN3_LINK_OPTIONS " -o started"),
              "");
    // stderr goes into the same file, so an unexpected message on either stream breaks the exact
    // comparison that follows.
    int status = std::system("./started > started.out 2>&1");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    // p comes before r, and make runs last, on an object of class r.
    EXPECT_EQ(file_text("started.out"), "ST p 1\nST r 0\nmake on " + n(r) + "\n");
}

TEST_F(system_files, edcr_exists_empty_without_optimisation) {
    deadcode().make();
    ASSERT_TRUE(fs::exists("prog.p/edcr.h"));
    EXPECT_EQ(file_text("prog.p/edcr.h"), "");
    // The marker line stands for a list left by an earlier run. It differs from the empty text of
    // a fresh file, so rewriting or emptying the file would show.
    write_file("prog.p/edcr.h", "#define EDCR1  /* kept */\n");
    deadcode().make();
    EXPECT_EQ(file_text("prog.p/edcr.h"), "#define EDCR1  /* kept */\n");
}

// make of p calls f; g of p and h of r are reached by nothing; "none" is never listed.
TEST_F(system_files, edcr_lists_the_unreachable_routines_when_optimising) {
    mgrs::env().optimize = true;
    int32_t none = globals::none_class_code();
    class_mgr &classes = mgrs::class_mgr();
    for (const char *name : {"f", "g", "h", "make"}) str(name);
    classes.desc(p).own_routines = {str("f"), str("g"), str("make")};
    classes.desc(r).own_routines = {str("h")};
    // The pseudo-class gets an unreachable routine as well. If it were not skipped, the file would
    // hold a third line.
    classes.desc(none).own_routines = {str("h")};
    for (int32_t c : {p, r, none}) classes.desc(c).base_class = c;
    classes.enqueue_sorted(p, 1);
    classes.enqueue_sorted(r, 0);
    classes.enqueue_sorted(none, 0);
    // The root make of r leads to make of p, and this call leads on to f. Both are reachable,
    // which leaves g of p and h of r.
    mgrs::call_mgr().calls->put(seed("make", p), seed("f", p));
    deadcode().make();
    // Each unreachable routine gives one define, named by its seed, with class and feature in a
    // comment.
    EXPECT_EQ(file_text("prog.p/edcr.h"),
              "#define EDCR" + n(seed("g", p)) + "  /* p.g */\n#define EDCR" + n(seed("h", r)) +
                      "  /* r.h */\n");
    // The same reachable set again: the file keeps its date.
    long before = mtime_ns("prog.p/edcr.h");
    deadcode().make();
    // Comparing the text would not be enough, since a rewrite with the same content would pass;
    // only the date tells the two apart.
    EXPECT_EQ(mtime_ns("prog.p/edcr.h"), before);
    // A call added: g is reachable now, and its class must be compiled again.
    mgrs::call_mgr().calls->put(seed("f", p), seed("g", p));
    // The chain is now make, f, g, so g is found only if calls are followed through more than one
    // step. h still has no caller and stays listed.
    deadcode().make();
    EXPECT_EQ(file_text("prog.p/edcr.h"), "#define EDCR" + n(seed("h", r)) + "  /* r.h */\n");
    EXPECT_TRUE(mgrs::comp_mgr().has_reason(p, 4));
}

}  // namespace
