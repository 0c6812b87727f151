// Selector files: the exact text of function and attribute selectors in both prototype forms,
// the range test, the default and its absence, which sets get a selector, every file compiled
// with the generated-C options, and a compiled selector run on objects of several classes.
#include "csel.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "call_mgr.h"
#include "cl_desc.h"
#include "class_mgr.h"
#include "comp_mgr.h"
#include "edbase.h"
#include "fdesc.h"
#include "gcc_check.h"
#include "pass3_fixture.h"
#include "globals.h"
#include "i_declf.h"
#include "messages.h"
#include "page_mgr.h"
#include "pro_mgr.h"
#include "runtime_environment.h"
#include "s_type.h"
#include "str_mgr.h"
#include "ulc_env.h"
#include "versions.h"

namespace fs = std::filesystem;

namespace {

ref<s_type> type_of(int32_t code) {
    auto t = std::make_shared<s_nctype>();
    t->identifier = code;
    return t;
}

class selector_file : public ::testing::Test {
protected:
    void SetUp() override {
        fresh_pass3_state();
        for (const char *name : {"f", "g", "x", "y", "k"}) str(name);
        a = cls("a"), b = cls("b"), c = cls("c"), d = cls("d");
        for (int32_t k : {a, b, c, d}) mgrs::class_mgr().desc(k).base_class = k;
    }

    // A feature of class k as the class database holds it.
    static void feature(int32_t k, const std::string &name, int32_t flags) {
        auto f = std::make_shared<fdesc>();
        f->flags = flags;
        f->origin_and_seed = f->last_redefinition = seed(name, k);
        mgrs::class_mgr().desc(k).feat_list[str(name)] = f;
    }

    // The set of the feature of class a: each class of the table with its version.
    std::shared_ptr<versions> set(const std::string &name, int32_t type,
                                  std::initializer_list<std::pair<int32_t, int32_t>> table) {
        auto v = std::make_shared<versions>();
        v->make();
        v->set_selector(seed(name, a));
        if (type != 0) v->set_type(type_of(type));
        for (auto [k, version] : table) v->put_version(k, version);
        v->compute_default();
        return v;
    }

    // Routine f (INTEGER, one CHARACTER argument) redeclared in c and d; procedure g
    // redeclared in b; attribute x (INTEGER) of every class; attribute y only in a, b.
    std::vector<std::shared_ptr<versions>> sets() {
        const int32_t integer = globals::integer_class_code();
        feature(a, "f", fdesc::routine_bit);
        feature(a, "g", fdesc::routine_bit);
        feature(a, "x", fdesc::attribute_bit);
        feature(a, "y", fdesc::attribute_bit);
        feature(a, "k", fdesc::constant_bit);
        // The parameters of f's definitions, as the routine emitter records them.
        for (int32_t k : {a, c, d}) {
            i_declf definition(k, str("f"), integer);
            definition.add_argument(k);
            definition.add_argument(globals::character_class_code());
            mgrs::pro_mgr().add_parameters(seed("f", k), definition.ansi_parameters(true));
        }
        return {set("f", integer,
                    {{a, seed("f", a)}, {b, seed("f", a)}, {c, seed("f", c)}, {d, seed("f", d)}}),
                set("g", 0, {{a, seed("g", a)}, {b, seed("g", b)}}),
                set("x", integer, {{a, seed("x", a)}, {b, seed("x", b)}, {c, seed("x", c)}}),
                set("y", integer, {{a, seed("y", a)}, {b, seed("y", a)}}),
                set("k", integer, {{a, seed("k", a)}, {d, seed("k", a)}})};
    }

    // The class headers the selectors read: x at a different offset in each class.
    void write_headers() {
        const char *fields[] = {"INTEGER Ex; INTEGER Ey;", "INTEGER Ea; INTEGER Ex; INTEGER Ey;",
                                "REAL Eb; INTEGER Ex;", "INTEGER Ex;"};
        int i = 0;
        for (int32_t k : {a, b, c, d}) {
            std::string name = mgrs::str_mgr().string_of(k).value();
            write_file("prog.p/H" + n(k) + ".h",
                       "typedef struct { " + std::string(fields[i++]) + " } ECA_" + name + ";\n#define EA" +
                               n(k) + "(entity) ((ECA_" + name + " *)(entity))\n");
        }
    }

    std::string selector_text() {
        csel s;
        s.make(sets(), a);
        EXPECT_TRUE(s.changed);
        return file_text("prog.p/S" + n(a) + ".c");
    }

    int32_t a = 0, b = 0, c = 0, d = 0;
};

std::string banner() {
    return separator + "/* Kestavin Eiffel to C translator, release 1.0                     */\n" +
            separator + "\n";
}

TEST_F(selector_file, exact_text_with_ansi_prototypes) {
    std::string text = selector_text();
    std::string includes = "#include             \"eiffel.h\"\n";
    for (int32_t k : {a, b, c, d}) includes += "#include             \"H" + n(k) + ".h\"\n";
    const std::string f_params = "(RTF *, OBJREF, CHARACTER)";
    std::string expected = banner() + includes + separator +
            // the externs of both routine sets, ascending by seed; g's have no prototype
            "extern  INTEGER       " + e("f", a) + " " + f_params + ";\n" +  //
            "extern  INTEGER       " + e("f", c) + " " + f_params + ";\n" +  //
            "extern  INTEGER       " + e("f", d) + " " + f_params + ";\n" +  //
            "extern  void          " + e("g", a) + " ();\n" +  //
            "extern  void          " + e("g", b) + " ();\n" + separator +
            // f: a default and two cases give the range test
            "INTEGER (*F" + e("f", a) + " (OBJREF Current)) " + f_params + "\n\n{\n" +
            "    register int cnr;\n    static   int lcnr = -1;\n    static   INTEGER (*lres) " + f_params +
            ";\n\n\n" +  //
            "    cnr = (int) (ECNR (Current));\n\n    if (cnr == lcnr)\n        return lres;\n\n" +
            "    if (!cnr)\n        RTC4_raise ((CHARACTER *) \"a.f\", (CHARACTER *) \"\", VOID_CALL_TARGET, "
            "VOIDREF);\n\n" +
            "    if ((cnr < " + n(c) + ") || (cnr > " + n(d) +
            "))\n        return (lcnr = cnr, lres = " + e("f", a) + ");\n" +  //
            "    if (cnr == " + n(c) + ")\n        return (lcnr = cnr, lres = " + e("f", c) + ");\n" +
            "    else\n    if (cnr == " + n(d) + ")\n        return (lcnr = cnr, lres = " + e("f", d) +
            ");\n" + "\n    return (lcnr = cnr, lres = " + e("f", a) + ");\n}\n" + separator +
            // g: one case and no prototype
            "EPV        F" + e("g", a) + " (OBJREF Current)\n\n{\n" +
            "    register int cnr;\n    static   int lcnr = -1;\n    static   EPV lres;\n\n\n" +
            "    cnr = (int) (ECNR (Current));\n\n    if (cnr == lcnr)\n        return lres;\n\n" +
            "    if (!cnr)\n        RTC4_raise ((CHARACTER *) \"a.g\", (CHARACTER *) \"\", VOID_CALL_TARGET, "
            "VOIDREF);\n\n" +
            "    if (cnr == " + n(b) + ")\n        return (lcnr = cnr, lres = " + e("g", b) + ");\n" +
            "\n    return (lcnr = cnr, lres = " + e("g", a) + ");\n}\n" + separator +
            // x: every class its own version; the cache checks the object and its class
            "INTEGER       *V" + e("x", a) + " (OBJREF Current)\n\n{\n" +
            "    register int    cnr;\n    static   int    lcnr = -1;\n    static   OBJREF lobj = (OBJREF) "
            "0;\n" +
            "    static   INTEGER *lres;\n\n" +
            "    cnr = (int) (ECNR (Current));\n\n    if ((Current == lobj) && (cnr == lcnr))\n" +
            "        return lres;\n\n" +
            "    if (!cnr)\n        RTC4_raise ((CHARACTER *) \"a.x\", (CHARACTER *) \"\", VOID_CALL_TARGET, "
            "VOIDREF);\n\n" +
            "    if ((cnr < " + n(b) + ") || (cnr > " + n(c) + "))\n" +
            "        return (lobj = Current, lcnr = cnr, lres = &(EA" + n(a) + "(Current)->Ex));\n" +
            "    if (cnr == " + n(b) + ")\n        return (lobj = Current, lcnr = cnr, lres = &(EA" + n(b) +
            "(Current)->Ex));\n" +  //
            "    else\n    if (cnr == " + n(c) +
            ")\n        return (lobj = Current, lcnr = cnr, lres = &(EA" + n(c) + "(Current)->Ex));\n" +  //
            "\n    return (lobj = Current, lcnr = cnr, lres = &(EA" + n(a) + "(Current)->Ex));\n}\n" +
            separator +
            // y: only the default, no cache
            "INTEGER       *V" + e("y", a) + " (OBJREF Current)\n\n{\n\n" +
            "    if (!((int) (ECNR (Current))))\n        RTC4_raise ((CHARACTER *) \"a.y\", (CHARACTER *) "
            "\"\", "
            "VOID_CALL_TARGET, VOIDREF);\n\n\n" +
            "    return (&(EA" + n(a) + "(Current)->Ey));\n}\n" + separator;
    EXPECT_EQ(text, expected);
    write_headers();
    expect_compiles("prog.p/S" + n(a) + ".c");
}

TEST_F(selector_file, kr_form) {
    mgrs::env().make_ansi = false;
    std::string text = selector_text();
    EXPECT_NE(text.find("extern  INTEGER       " + e("f", c) + " ();\n"), std::string::npos) << text;
    EXPECT_NE(text.find("EPI        F" + e("f", a) +
                        " (Current)\n\nOBJREF    Current;\n\n{\n    register int cnr;\n" +
                        "    static   int lcnr = -1;\n    static   EPI lres;\n"),
              std::string::npos)
            << text;
    EXPECT_NE(text.find("INTEGER       *V" + e("x", a) + " (Current)\n\nOBJREF    Current;\n\n{\n"),
              std::string::npos)
            << text;
    write_headers();
    expect_compiles("prog.p/S" + n(a) + ".c");
}

// A version whose parameters differ from the feature's own (a basic class takes Current by
// value) keeps them in its extern and is cast to the selector's type, which callers declare.
TEST_F(selector_file, a_version_with_other_parameters_is_cast_to_the_selector_type) {
    std::vector<std::shared_ptr<versions>> all = sets();
    mgrs::pro_mgr().add_parameters(seed("f", d), "RTF *, INTEGER, CHARACTER");
    csel s;
    s.make(all, a);
    std::string text = file_text("prog.p/S" + n(a) + ".c");
    const std::string own = "(RTF *, OBJREF, CHARACTER)";
    EXPECT_NE(text.find("extern  INTEGER       " + e("f", d) + " (RTF *, INTEGER, CHARACTER);\n"),
              std::string::npos)
            << text;
    EXPECT_NE(text.find("INTEGER (*F" + e("f", a) + " (OBJREF Current)) " + own + "\n"), std::string::npos)
            << text;
    EXPECT_NE(text.find("lres = (INTEGER (*) " + own + ") " + e("f", d) + ");"), std::string::npos) << text;
    EXPECT_NE(text.find("lres = " + e("f", c) + ");"), std::string::npos) << text;
    write_headers();
    expect_compiles("prog.p/S" + n(a) + ".c");
}

// A feature that its class inherits has no definition there: the selector takes the parameters
// of a version of a class of references, which its callers declare, though a basic class's
// version (Current by value) comes first, and casts that one.
TEST_F(selector_file, an_inherited_feature_takes_the_parameters_of_a_reference_version) {
    const int32_t integer = globals::integer_class_code();
    ASSERT_LT(integer, c);
    feature(a, "f", fdesc::routine_bit);
    mgrs::pro_mgr().add_parameters(seed("f", integer), "RTF *, INTEGER, INTEGER");
    mgrs::pro_mgr().add_parameters(seed("f", c), "RTF *, OBJREF, OBJREF");
    csel s;
    s.make({set("f", globals::boolean_class_code(), {{integer, seed("f", integer)}, {c, seed("f", c)}})}, a);
    std::string text = file_text("prog.p/S" + n(a) + ".c");
    const std::string own = "(RTF *, OBJREF, OBJREF)";
    EXPECT_NE(text.find("BOOLEAN (*F" + e("f", a) + " (OBJREF Current)) " + own + "\n"), std::string::npos)
            << text;
    EXPECT_NE(text.find("lres = (BOOLEAN (*) " + own + ") " + e("f", integer) + ");"), std::string::npos)
            << text;
}

// No version at all: the selector raises 10034 after the Void test and the feature is listed
// as having no implementation.
TEST_F(selector_file, a_set_without_versions_raises_and_is_reported) {
    feature(a, "f", fdesc::routine_bit);
    feature(a, "x", fdesc::attribute_bit);
    csel s;
    s.make({set("f", globals::integer_class_code(), {}), set("x", globals::integer_class_code(), {})}, a);
    std::string text = file_text("prog.p/S" + n(a) + ".c");
    std::string raise_f =
            "\n    RTC4_raise ((CHARACTER *) \"a.f\", (CHARACTER *) \"\", (INTEGER) 10034, VOIDREF);\n}\n";
    std::string raise_x =
            "VOIDREF);\n\n    RTC4_raise ((CHARACTER *) \"a.x\", (CHARACTER *) \"\", (INTEGER) 10034, "
            "VOIDREF);\n}\n";
    EXPECT_NE(text.find("        return lres;\n\n    if (!cnr)\n"), std::string::npos) << text;
    EXPECT_NE(text.find("VOIDREF);\n\n" + raise_f.substr(1)), std::string::npos) << text;
    EXPECT_NE(text.find(raise_x), std::string::npos) << text;
    ::testing::internal::CaptureStdout();
    EXPECT_TRUE(mgrs::comp_mgr().report_not_implemented());
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "\nCannot assemble system since the following\nfeatures have no implementation:\n  a.f\n  "
              "a.x\n\n");
    write_headers();
    expect_compiles("prog.p/S" + n(a) + ".c");
}

// Unreachable selectors (optimising) and features without a descriptor get no selector, and
// their classes no include; a second write of the same text leaves the file unchanged.
TEST_F(selector_file, only_reachable_sets_with_a_descriptor) {
    std::vector<std::shared_ptr<versions>> all = sets();
    mgrs::env().optimize = true;
    mgrs::call_mgr().reachable = {-seed("x", a)};
    csel s;
    s.make(all, a);
    std::string text = file_text("prog.p/S" + n(a) + ".c");
    EXPECT_EQ(text.find("extern"), std::string::npos) << text;
    EXPECT_EQ(text.find("F" + e("f", a)), std::string::npos) << text;
    EXPECT_NE(text.find("*V" + e("x", a)), std::string::npos) << text;
    EXPECT_EQ(text.find("\"H" + n(d) + ".h\""), std::string::npos) << text;
    csel again;
    again.make(all, a);
    EXPECT_FALSE(again.changed);
}

// The compiled selectors on objects of every class, one memory block retyped in place: each
// class gets its version and its own offset, also at an address the cache saw for another class.
TEST_F(selector_file, compiled_selectors_answer_by_class) {
    selector_text();
    write_headers();
    std::string driver = "#include <stdio.h>\n#include \"eiffel.h\"\n";
    for (int32_t k : {a, b, c, d}) driver += "#include \"H" + n(k) + ".h\"\n";
    for (int32_t k : {a, c, d})
        driver += "INTEGER " + e("f", k) + " (RTF *cf, OBJREF o, CHARACTER x) { return " + n(k) + "; }\n";
    for (int32_t k : {a, b}) driver += "void " + e("g", k) + " () {}\n";
    driver += "extern INTEGER (*F" + e("f", a) + " (OBJREF)) (RTF *, OBJREF, CHARACTER);\n" +
            "extern INTEGER *V" + e("x", a) + " (OBJREF);\n" +
            "static struct { RTMM_header h; double body [4]; } block;\n" +
            "static void as (int k) { block.h.type = (uint16_t) (2 * k); }\n" +
            "int main (void) {\n    OBJREF o = block.body;\n" + "    int order [] = {" + n(a) + ", " + n(b) +
            ", " + n(c) + ", " + n(d) + ", " + n(c) + ", " + n(a) + "};\n" +
            "    for (int i = 0; i < 6; i++) {\n        as (order [i]);\n" +
            "        printf (\"%d \", (int) F" + e("f", a) + " (o) (0, o, 'x'));\n    }\n" + "    as (" +
            n(b) + "); printf (\"%d \", (int) ((char *) V" + e("x", a) + " (o) - (char *) o));\n" +
            "    as (" + n(c) + "); printf (\"%d \", (int) ((char *) V" + e("x", a) +
            " (o) - (char *) o));\n" + "    as (" + n(a) + "); printf (\"%d\\n\", (int) ((char *) V" +
            e("x", a) + " (o) - (char *) o));\n" + "    return 0;\n}\n";
    write_file("prog.p/driver.c", driver);
    std::string build =
            run_gcc(std::string(generated_c_options) + " -Wno-unused-variable prog.p/driver.c prog.p/S" +
                    n(a) + ".c " KESTAVIN_DIR "run3/librun3.a -lm " RUN3_LINK_OPTIONS " -o selectors");
    ASSERT_EQ(build, "");
    ASSERT_EQ(std::system("./selectors > selectors.out"), 0);
    EXPECT_EQ(file_text("selectors.out"),
              n(a) + " " + n(a) + " " + n(c) + " " + n(d) + " " + n(c) + " " + n(a) + " 4 8 0\n");
}

}  // namespace
