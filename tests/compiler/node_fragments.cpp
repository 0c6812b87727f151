// The C that the nodes print compiles: the fragments of every node kind, in the
// debug and in the optimised form, wrapped in routine skeletons that declare
// what the class's C file and headers would declare, and compiled at once with
// the C compiler's command for generated files.
#include <gtest/gtest.h>

#include "gcc_check.h"
#include "i_acode.h"
#include "i_assert.h"
#include "i_assign.h"
#include "i_bin_op.h"
#include "i_cast.h"
#include "i_check.h"
#include "i_class.h"
#include "i_clist.h"
#include "i_cond.h"
#include "i_const.h"
#include "i_create.h"
#include "i_dcall.h"
#include "i_debug.h"
#include "i_dsvar.h"
#include "i_estmnt.h"
#include "i_expeq.h"
#include "i_loop.h"
#include "i_multi.h"
#include "i_null.h"
#include "i_retry.h"
#include "i_return.h"
#include "i_scall.h"
#include "i_svar.h"
#include "i_table.h"
#include "i_un_op.h"
#include "i_void.h"
#include "i_xcall.h"
#include "node_fixture.h"
#include "symtab.h"

namespace {

class node_fragments : public node_test {
protected:
    int32_t c = cls("thing");
    int32_t area = globals::i_zor_spec_class_code();
    std::string s(int32_t f) { return seed(c, f); }

    ref<i_dvar> x = entity("x", integer(), 1), y = entity("y", integer(), 17);
    ref<i_dvar> p = entity("p", boolean(), 3), q = entity("q", boolean(), 19);
    ref<i_dvar> ch = entity("ch", character(), 2);
    ref<i_dvar> r = entity("r", real(), 4);
    ref<i_dvar> t = std::make_shared<i_dvar>(c, name("t"), i_type(c), 5);
    ref<i_dvar> u = std::make_shared<i_dvar>(c, name("u"), i_type(c), 21);
    ref<i_dvar> a1 = entity("a1", integer(), 27);

    ref<i_code> num(const char *text) { return std::make_shared<i_const>(name(text), integer()); }
    ref<i_code> lt(ref<i_code> a, ref<i_code> b) {
        return std::make_shared<i_bin_op>(globals::c_lt_code(), a, b, boolean(), 11);
    }
    ref<i_clist> compound(std::vector<ref<i_code>> statements) {
        auto k = std::make_shared<i_clist>();
        int line = 20;
        for (auto &st : statements) k->add_statement(st, line++);
        return k;
    }
    ref<i_code> call(const char *f, std::vector<ref<i_code>> args, i_type type = i_type()) {
        return std::make_shared<i_dcall>(c, name(f), std::move(args), type);
    }
    ref<i_code> boxed(ref<i_code> v) {
        return std::make_shared<i_cast>(integer(), i_type(globals::any_class_code()), false, std::move(v));
    }

    // Expressions, each evaluated once as a statement.
    std::vector<ref<i_code>> expressions() {
        auto text = std::make_shared<i_const>(name("a \"quoted\"\n text??="), string_type());
        auto pointer_text = std::make_shared<i_const>(name("abc"), string_type());
        pointer_text->set_elsp();
        auto size = std::make_shared<i_scall>(current(c), c, name("size"),
                                              std::vector<ref<i_code>>{current(c)}, integer());
        auto next = call("next", {current(c)}, i_type(c));
        return {
                std::make_shared<i_bin_op>(globals::c_plus_code(), x, y, integer(), 13),
                std::make_shared<i_bin_op>(
                        globals::c_minus_code(), x,
                        std::make_shared<i_bin_op>(globals::c_minus_code(), y, num("1"), integer(), 13),
                        integer(), 13),
                std::make_shared<i_bin_op>(globals::c_ipow_code(), x, num("3"), integer(), 100),
                std::make_shared<i_bin_op>(globals::c_rpow_code(), r, r, real(), 100),
                std::make_shared<i_bin_op>(globals::c_icmp_code(), x, y, integer(), 13),
                std::make_shared<i_bin_op>(globals::c_ccmp_code(), ch, ch, integer(), 13),
                std::make_shared<i_un_op>(globals::c_not_code(), lt(x, y), boolean(), 15),
                std::make_shared<i_bin_op>(globals::c_or_code(), p, q, boolean(), 5),
                num("0017"),
                std::make_shared<i_const>(name("-2147483648"), integer()),
                std::make_shared<i_const>(globals::str_mgr().real_code(0.5), real()),
                std::make_shared<i_const>(name("'"), character()),
                std::make_shared<i_const>(name("\\"), character()),
                std::make_shared<i_const>(name(""), character()),
                std::make_shared<i_const>(name("\xC8"), character()),
                std::make_shared<i_const>(name("z"), character()),
                text,
                pointer_text,
                i_bin_op::boolean_constant(true),
                boxed(x),
                std::make_shared<i_cast>(integer(), real(), false, x),
                std::make_shared<i_cast>(i_type(globals::any_class_code()), integer(), false, t),
                std::make_shared<i_cast>(i_type(globals::any_class_code()), integer(), false,
                                         std::make_shared<i_void>()),
                std::make_shared<i_cast>(i_type(c, true), i_type(c, true), true, t),
                std::make_shared<i_expeq>(next, text, true),
                std::make_shared<i_expeq>(t, u, false),
                call("run", {current(c), boxed(x), boxed(y)}),
                std::make_shared<i_dcall>(globals::integer_class_code(), globals::is_equal_code(),
                                          std::vector<ref<i_code>>{x, y}, boolean()),
                size,
                std::make_shared<i_scall>(next, c, name("size"), std::vector<ref<i_code>>{next}, integer()),
                std::make_shared<i_scall>(text, c, name("size"), std::vector<ref<i_code>>{text}, integer()),
                std::make_shared<i_svar>(current(c), c, name("count"), integer()),
                std::make_shared<i_svar>(t, c, name("count"), integer()),
                std::make_shared<i_dsvar>(current(c), c, name("count"), integer()),
                std::make_shared<i_acode>(c, name("count"), true, true),
                std::make_shared<i_acode>(c, name("size"), false, true),
                std::make_shared<i_acode>(c, name("count"), true, false),
                std::make_shared<i_acode>(c, name("run"), false, false),
                std::make_shared<i_void>(),
                std::make_shared<i_dcall>(area, globals::item_code(), std::vector<ref<i_code>>{t, x},
                                          integer()),
        };
    }

    // Statements of a body, with a rescue-free retry label.
    std::vector<ref<i_code>> statements() {
        auto field = std::make_shared<i_dsvar>(current(c), c, name("count"), integer());
        std::vector<ref<i_code>> cases(3);
        cases[1] = compound({std::make_shared<i_assign>(x, y, false, false)});
        cases[2] = compound({std::make_shared<i_null>()});
        auto check = std::make_shared<i_check>();
        check->add_clause(std::make_shared<i_assert>(lt(x, y), name("ordered"), 30));
        auto bits = std::make_shared<i_dvar>(globals::bit_n_class_code(), name("b"),
                                             i_type(8 * 8192 + globals::bit_n_class_code()), 53);
        auto expanded = std::make_shared<i_dvar>(c, name("e"), i_type(c, true), 37);
        return {
                std::make_shared<i_assign>(field, a1, false, false),
                std::make_shared<i_assign>(t, u, true, false),
                std::make_shared<i_assign>(t, x, true, false),
                std::make_shared<i_assign>(expanded, u, false, true),
                std::make_shared<i_create>(t, c, call("make", {t})),
                std::make_shared<i_create>(x, globals::integer_class_code(), nullptr),
                std::make_shared<i_create>(bits, globals::bit_n_class_code(), nullptr),
                std::make_shared<i_create>(expanded, c, call("make", {expanded})),
                std::make_shared<i_cond>(lt(x, y), compound({std::make_shared<i_retry>()}),
                                         compound({std::make_shared<i_assign>(x, y, false, false)})),
                std::make_shared<i_loop>(
                        compound({std::make_shared<i_assign>(x, num("10"), false, false)}), lt(num("0"), x),
                        compound({std::make_shared<i_assign>(
                                x,
                                std::make_shared<i_bin_op>(globals::c_minus_code(), x, num("1"), integer(),
                                                           13),
                                false, false)}),
                        std::make_shared<i_assert>(x, name("down"), 31),
                        std::vector<ref<i_assert>>{std::make_shared<i_assert>(lt(x, num("0")), 0, 32)}),
                std::make_shared<i_multi>(0, x, cases),
                std::make_shared<i_multi>(0, x, std::vector<ref<i_code>>{nullptr, cases[1]}),
                check,
                std::make_shared<i_debug>(compound({std::make_shared<i_assign>(x, y, false, false)}),
                                          std::vector<int32_t>{name("trace")}),
                std::make_shared<i_estmnt>(call("run", {current(c)})),
        };
    }

    // The declarations that the class's header and C file would hold.
    std::string declarations() {
        std::string d = "#include \"eiffel.h\"\n\n";
        d += "struct ECA_thing { INTEGER Ecount; OBJREF Estore; };\n";
        d += "#define EA" + std::to_string(c) + "(x) ((struct ECA_thing *) (x))\n";
        d += "#define EA" + std::to_string(area) + "(x) ((struct ECA_thing *) (x))\n";
        d += "extern ECDESC ECD_thing, EECD_thing, ECD_any;\n";
        d += "extern void E" + s(name("run")) + " (RTF *, OBJREF, ...);\n";
        d += "extern void E" + s(name("make")) + " (RTF *, OBJREF);\n";
        d += "extern OBJREF E" + s(name("next")) + " (RTF *, OBJREF);\n";
        d += "extern INTEGER E" + seed(area, globals::item_code()) + " (RTF *, OBJREF, INTEGER);\n";
        d += "extern INTEGER (*FE" + s(name("size")) + "(OBJREF)) (RTF *, OBJREF);\n";
        d += "extern INTEGER *VE" + s(name("count")) + " (OBJREF);\n";
        d += "extern CHARACTER *ELSA [];\n";
        for (const char *lit : {"abc", "a \\\"quoted\\\"\\012 text\\?\\?="}) {
            int32_t code = name(lit);
            d += "#define ELS" + std::to_string(code) + "    RTC2_create (ELSA [0])\n";
            d += "#define ELSP" + std::to_string(code) + "    ELSA [0]\n";
        }
        for (const char *flag :
             {"EFpre", "EFpost", "EFclass", "EFlinv", "EFlvar", "EFdb", "EFchk", "EFtrace"})
            d += std::string("static BOOLEAN ") + flag + " = false;\n";
        d += "static BOOLEAN EFDB_" + std::to_string(name("trace")) + " = false;\n";
        d += "static OBJREF Eoonce [1];\n";
        d += "extern INTEGER c_max (INTEGER, INTEGER);\n";
        d += "void EPOE" + s(name("run")) + " (OBJREF, INTEGER, OBJREF, INTEGER);\n";
        d += "void EPOE" + s(name("max")) + " (OBJREF, INTEGER, INTEGER, INTEGER);\n";
        d += "void EIthing (OBJREF, char *);\n";
        return d;
    }

    std::string printed(const std::vector<ref<i_code>> &codes, bool as_expressions) {
        std::string text;
        for (const auto &code : codes)
            text += as_expressions ? "    (void) (" + text_of([&] { code->print(0); }) + ");\n"
                                   : text_of([&] { code->print(4); });
        return text;
    }

    // A body routine holding the fragments; the locals as the routine emitter declares them.
    std::string routine(const std::string &fname, const std::string &body) {
        return "INTEGER " + fname +
                " (RTF *_cf, OBJREF _a0, INTEGER _a1, OBJREF _a2)\n{\n"
                "    INTEGER _i0 = 0, _i1 = 0;\n    CHARACTER _c0 = '\\0';\n    BOOLEAN _b0 = false, _b1 = "
                "false;\n"
                "    REAL _r0 = 0.0;\n    OBJREF _o [8];\n    RTF _mf;\n"
                "    INTEGER (*_fpt0 )(RTF *, OBJREF);\n    INTEGER *_vpt1;\n\n"
                "    _o [0] = _o [1] = _o [2] = _o [3] = _o [4] = _o [5] = VOIDREF;\n"
                "    _o [6] = _o [7] = VOIDREF;\n"
                "    RTF_sl(8, _o, _cf);\n"
                "    _fpt0 = FE" +
                s(name("size")) + "(_a0);\n    _vpt1 = VE" + s(name("count")) +
                "(_a0);\n"
                "start :\n" +
                body + "    RTF_return;\n    return _i0;\n}\n\n";
    }

    // Every fragment, printed in the present settings.
    std::string fragments(const std::string &suffix) {
        auto state = [&](printer &pr) {
            pr.set_cname(c);
            pr.set_fname(name("run"));
            pr.set_arg_count(3);
        };
        std::string out;
        std::string exprs, stmts;
        for (const auto &code : expressions())
            exprs += "    (void) (" + text_of([&] { code->print(0); }, state) + ");\n";
        for (const auto &code : statements()) stmts += text_of([&] { code->print(4); }, state);
        out += routine("expressions" + suffix, exprs);
        out += routine("statements" + suffix, stmts);

        // The epilogues and external calls end functions of their own.
        auto result = entity("result", integer(), 1);
        auto debug = [&](printer &pr) {
            state(pr);
            pr.set_debug_code(!globals::env().optimize);
            pr.set_resultname("_i0");
        };
        std::string ret = text_of([&] { i_return(result).print(4); }, debug);
        out += "INTEGER epilogue" + suffix +
                " (RTF *_cf, OBJREF _a0, INTEGER _a1, OBJREF _a2)\n{\n"
                "    INTEGER _i0 = 0;\n    RTF _mf;\n\n    RTF_sl(0, (OBJREF *) 0, _cf);\n" +
                ret + "}\n\n";
        i_xcall external(name("c_max"), name("C"), 2, false,
                         make_type<s_s_type>(globals::integer_class_code()).get());
        std::string xc = text_of([&] { external.print(4); },
                                 [&](printer &pr) {
                                     debug(pr);
                                     pr.set_fname(name("max"));
                                     pr.set_is_external(true);
                                     pr.set_empty_inv(true);
                                 });
        out += "INTEGER external" + suffix +
                " (RTF *_cf, OBJREF _a0, INTEGER _a1, INTEGER _a2)\n{\n"
                "    INTEGER  _res;\n\n" +
                xc + "}\n\n";

        // Assertion routines: a precondition that may only test, an invariant.
        i_assert clause(lt(a1, num("0")), name("positive"), 3);
        std::string pre = text_of([&] { clause.print_check(4, "PRECONDITION", true); }, state);
        out += "int EPRpre" + suffix +
                " (OBJREF _a0, INTEGER _a1, BOOLEAN raise)\n{\n"
                "    RTF _mf;\n    ++EFrec;\n    ++RTMM_stop;\n" +
                pre + "    --EFrec;\n    --RTMM_stop;\n    return 1;\n}\n\n";
        std::string inv = text_of([&] { clause.print_check(4, "CLASS_INVARIANT", false); }, state);
        out += "void EIinv" + suffix + " (OBJREF _a0, char *_rn)\n{\n    INTEGER _a1 = 0;\n" + inv + "}\n\n";
        return out;
    }
};

TEST_F(node_fragments, fragments_compile_in_the_debug_and_the_optimised_form) {
    i_table table;
    table.add_entry({1, 3, 5});
    table.add_entry({2, -2, 0});
    table.sort();
    std::string tables = text_of([&] { table.print(0); });
    std::string text = declarations() + tables;
    text += fragments("_debug");
    globals::env().optimize = true;
    text += fragments("_optimised");
    write_file("fragments.c", text);

    // The skeletons leave some locals and the retry label unused.
    EXPECT_EQ(run_gcc(std::string(generated_c_options) +
                      " -Wno-unused-variable -Wno-unused-but-set-variable -Wno-unused-label -c fragments.c "
                      "-I " KESTAVIN_DIR "run3 -o fragments.o"),
              "")
            << text;
}

}  // namespace
