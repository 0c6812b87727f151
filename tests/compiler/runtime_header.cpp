// The functions of the installation's "eiffel.h": which names a header text declares, and a class
// whose external routines name one of them, which its C file must not declare a second time.
#include "runtime_header.h"

#include <gtest/gtest.h>

#include "emitter_fixture.h"
#include "gcc_check.h"

namespace {

TEST(runtime_header, names_are_taken_from_the_extern_declarations) {
    std::string text = "#define RTC4_macro(x) (x)\n"
                       "extern void RTC4_raise (const CHARACTER *routine, const CHARACTER *tag, INTEGER "
                       "code, OBJREF object)\n"
                       "    __attribute__((noreturn));\n"
                       "extern char                *RTFM_path (INTEGER handle);\n"
                       "extern BOOLEAN RT_last(void);\n"
                       "extern ECDESC ECD_none;\n"
                       "externally (x);\n"
                       "    extern void indented (void);\n"
                       "static void hidden (void);\n";
    EXPECT_EQ(runtime_header::function_names(text),
              (std::set<std::string>{"RTC4_raise", "RTFM_path", "RT_last"}));
}

TEST(runtime_header, the_installed_header_is_read_once_a_missing_one_declares_nothing) {
    EXPECT_TRUE(runtime_header::declares(KESTAVIN_DIR, "RTC4_raise"));
    EXPECT_TRUE(runtime_header::declares(KESTAVIN_DIR, "RTFS_path_join"));
    EXPECT_FALSE(runtime_header::declares(KESTAVIN_DIR, "flaky_c"));
    EXPECT_FALSE(runtime_header::declares("no_installation/", "RTC4_raise"));
}

// A class with an external routine on the run-time library's raise (whose Eiffel signature gives
// POINTER where the header has CHARACTER pointers) and one on a C function of its own.
class external_names : public emitter_test {
protected:
    std::string print_raiser() {
        h_code h;
        build_raiser(h);
        h.write_header_files();
        globals::i_class().print_c_file(h);
        globals::lstrings().write_files("out");
        return "out/C" + std::to_string(globals::i_class().classname) + ".c";
    }

    void build_raiser(h_code &h) {
        int32_t raiser = cls("raiser"), pointer_code = globals::pointer_class_code();
        start(raiser, h);
        external_procedure(raiser, "fail", "RTC4_raise", {pointer_code, pointer_code, integer_code, raiser});
        external_procedure(raiser, "own", "own_c", {integer_code});
    }
};

TEST_F(external_names, only_functions_outside_the_runtime_header_are_declared) {
    globals::env().eiffel_dir = KESTAVIN_DIR;
    write_file("out/edcr.h", "");
    for (bool optimize : {false, true})
        for (bool ansi : {true, false}) {
            globals::env().optimize = optimize;
            globals::env().make_ansi = ansi;
            SCOPED_TRACE(std::string(optimize ? "optimised" : "debug") + (ansi ? " ANSI" : " K&R"));
            std::string file = print_raiser();
            std::string text = file_text(file);
            EXPECT_EQ(text.find("extern  void          RTC4_raise"), std::string::npos);
            EXPECT_NE(text.find(ansi ? "extern  void          own_c (INTEGER);"
                                     : "extern  void          own_c ();"),
                      std::string::npos);
            expect_compiles(file + " -I out", true);
        }
}

}  // namespace
