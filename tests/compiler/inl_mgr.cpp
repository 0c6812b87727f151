// The inline-macro manager: the macro texts of attribute setters and external calls, the
// arguments a body does not use evaluated once, and the exact "e_inline.h", which compiles.
#include "inl_mgr.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "gcc_check.h"
#include "printer.h"
#include "runtime_environment.h"

namespace {

// The header as the driver writes it, into the current directory.
std::string header(const inl_mgr &m) {
    printer p;
    p.open("e_inline.h", ".");
    m.write_header(p);
    p.close();
    return file_text("e_inline.h");
}

TEST(inl_mgr, macros_and_header) {
    inl_mgr m;
    int32_t setter = 3 + 8192 * 9000, partial = 3 + 8192 * 9001, external = 4 + 8192 * 9002,
            empty = 4 + 8192 * 9003;
    // An attribute setter of class number 3, two arguments, both used.
    m.start_macro(setter);
    m.macro_arguments(2);
    m.put_arg_attribute(3, 0, "count");
    m.put_assign();
    m.put_argument(1);
    m.put_end_statement();
    m.end_macro();
    // The body uses only the first argument: the second is still evaluated once.
    m.start_macro(partial);
    m.macro_arguments(2);
    m.put_arg_attribute(3, 0, "count");
    m.put_assign();
    m.put_arg_attribute(3, 0, "count");
    m.put_end_statement();
    m.end_macro();
    // An external call uses every argument, whatever the body names.
    m.start_macro(external);
    m.macro_arguments(3);
    m.macro_call("ext_put", 1, 3);
    m.end_macro();
    // No arguments.
    m.start_macro(empty);
    m.macro_arguments(0);
    m.end_macro();
    // Appending with no macro being built does nothing.
    m.put_assign();
    m.put_argument(0);
    m.end_macro();
    m.add_normal_feature(5 + 8192 * 8200);
    m.add_normal_feature(3 + 8192 * 8201);
    m.add_normal_feature(5 + 8192 * 8200);

    auto s = [](long n) { return std::to_string(n); };
    EXPECT_EQ(header(m),
              "#include   \"H3.h\"\n#include   \"H4.h\"\n#include   \"H5.h\"\n\n"
              "#define   CF" +
                      s(5 + 8192 * 8200) + "   E" + s(5 + 8192 * 8200) + "\n" + "#define   CF" +
                      s(3 + 8192 * 8201) + "   E" + s(3 + 8192 * 8201) + "\n\n" + "#define   CF" + s(setter) +
                      "(_cf, _a0, _a1)  {EA3(_a0)->Ecount = (_a1); }\n" + "#define   CF" + s(partial) +
                      "(_cf, _a0, _a1)  {EA3(_a0)->Ecount = EA3(_a0)->Ecount; (_a1); }\n" + "#define   CF" +
                      s(external) +
                      "(_cf, _a0, _a1, _a2)  {++RTMM_stop; (_a0); ext_put ((_a1), (_a2)); --RTMM_stop;}\n" +
                      "#define   CF" + s(empty) + "(_cf)  {}\n");

    // The macros expand to C that compiles, beside the class headers they include.
    for (const char *h : {"H3.h", "H4.h", "H5.h"}) write_file(h, "");
    write_file("uses_inline.c",
               "#include \"eiffel.h\"\n#include \"e_inline.h\"\n"
               "typedef struct { INTEGER Ecount; } ECA_3;\n#define EA3(x) ((ECA_3 *) (x))\n"
               "extern void ext_put (INTEGER, INTEGER);\n"
               "void f (RTF *_mf, OBJREF o, INTEGER n) {\n"
               "    CF" +
                       s(setter) + "(_mf, o, n);\n    CF" + s(partial) +
                       "(_mf, o, n);\n"
                       "    CF" +
                       s(external) + "(_mf, o, n, 2);\n    CF" + s(empty) + "(_mf);\n}\n");
    // An unused argument that is a plain variable evaluates to a statement without effect.
    expect_compiles("uses_inline.c", true);
}

}  // namespace
