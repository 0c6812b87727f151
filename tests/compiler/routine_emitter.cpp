// One routine printed alone: the lines that depend on its counts, its kind and the
// printing form, each case checked for the exact lines it must hold or leave out.
#include <gtest/gtest.h>

#include "class_mgr.h"
#include "i_return.h"
#include "i_rout.h"
#include "i_xcall.h"
#include "node_fixture.h"

namespace {

// Each test builds an i_rout in memory with routine(), sets the fields whose effect it is about,
// and searches the printed C for fragments. The fragments hold exact spacing and line breaks, so a
// change in the printer's column layout breaks them as surely as a change in meaning.
class routine_emitter : public node_test {
protected:
    int32_t c = cls("thing");

    // The class itself goes in as the first argument, so the types in `arguments` start at _a1:
    // routine("put", 0, {integer}) prints an OBJREF _a0 and an INTEGER _a1. A result of 0 stands
    // for a procedure, printed as void. The body holds a bare return, and tests that need another
    // body replace it.
    i_rout routine(const char *n, int32_t result = 0, std::vector<int32_t> arguments = {}) {
        i_rout r;
        r.declaration = i_declf(c, name(n), result);
        r.declaration.add_argument(c);
        for (int32_t a : arguments) r.declaration.add_argument(a);
        r.is_leaf = false;
        r.body = std::make_shared<i_clist>();
        r.body->add_statement(std::make_shared<i_return>(nullptr), 0);
        return r;
    }
    // The debug switch is set on the printer by the second callback, not on the routine, so one
    // i_rout can be printed in both forms.
    static std::string print(i_rout &r, bool debug = true) {
        return text_of([&] { r.print(); }, [&](printer &p) { p.set_debug_code(debug); });
    }
    static bool has(const std::string &text, const std::string &part) {
        return text.find(part) != std::string::npos;
    }
};

TEST_F(routine_emitter, locals_are_initialised_eight_and_six_a_line) {
    i_rout r = routine("many");
    // Nine integers overflow the eight a line by one, so _i8 wraps. The object array has objs +
    // maxtemp = 5 + 2 = 7 slots, because temporaries share it with the locals; six fit on the
    // first line, and RTF_sl gets the same 7.
    r.ints = 9;
    r.objs = 5;
    r.maxtemp = 2;
    std::string text = print(r);
    EXPECT_TRUE(has(text, "    register INTEGER    _i0, _i1, _i2, _i3, _i4, _i5, _i6, _i7, _i8;\n"));
    EXPECT_TRUE(has(text, "    OBJREF              _o [7];\n"));
    EXPECT_TRUE(has(text, "    _i0 = _i1 = _i2 = _i3 = _i4 = _i5 = _i6 = _i7 = \n    _i8 = 0;\n"));
    EXPECT_TRUE(has(text,
                    "    _o [0] = _o [1] = _o [2] = _o [3] = _o [4] = _o [5] = VOIDREF;\n"
                    "    _o [6] = VOIDREF;\n\n    RTF_sl(7, _o, _cf);\n"));
}

TEST_F(routine_emitter, a_rescue_keeps_locals_out_of_registers_and_protects_each) {
    i_rout r = routine("careful");
    r.ints = 1;
    r.reals = 1;
    r.objs = 1;
    // Setting a rescue clause is enough to drop `register` from the declarations. C forbids taking
    // the address of a register variable, and the RTsjp lines take the address of each local.
    r.rescue_clause = std::make_shared<i_clist>();
    r.rescue_clause->add_statement(std::make_shared<i_return>(nullptr), 0);
    std::string text = print(r);
    EXPECT_TRUE(has(text, "    INTEGER             _i0;\n"));
    EXPECT_TRUE(has(text, "    RT_jmp_buf          *_env;\n"));
    EXPECT_TRUE(has(text,
                    " \n    RTsjp ((char *) (&_i0));\n    RTsjp ((char *) (&_r0));\n"
                    "    RTsjp ((char *) (&(_o [0])));\n \n"));
    EXPECT_TRUE(has(text, "\nrescue:\n    RTC4_pop ();\n    RTF_restore;\n"));
}

TEST_F(routine_emitter, a_once_procedure_returns_without_a_value) {
    i_rout r = routine("setup");
    r.once_index = 5;
    // bool_index counts from one and the C array from zero, so 3 is tested and set as Eonce [2].
    // The flag is set before the body runs, so a recursive call returns at once.
    r.bool_index = 3;
    std::string text = print(r);
    EXPECT_TRUE(has(text, "    if (Eonce [2])\n        return ;\n    Eonce [2] = true;\n\n"));
}

// The Result of a once function lives in its once slot, not in a local made at entry: when it
// is expanded, its object is made there, after the slot is protected.
TEST_F(routine_emitter, an_expanded_once_result_is_made_in_its_slot) {
    int32_t spot = cls("spot");
    i_rout r = routine("origin", spot);
    // The slot number sits above the low four bits: 1 * 16 + 5 = 21, and 21 / 16 = 1 gives Eoonce
    // [1].
    r.once_index = 1 * 16 + 5;
    r.once_exp = spot;
    r.bool_index = 1;
    EXPECT_TRUE(has(print(r),
                    "    Eoonce [1] = VOIDREF;  RTMM_protect ((OBJREF *) (Eoonce + 1), (INTEGER) 1);\n"
                    "    Eoonce [1] = RTMM_create (&EECD_spot);\n"));
}

TEST_F(routine_emitter, a_deferred_routine_prints_only_its_assertion_routines) {
    i_rout r = routine("area", globals::real_class_code());
    r.body = nullptr;
    r.deferred_rout = true;
    std::string text = print(r);
    EXPECT_TRUE(has(text, "int    EPR"));
    EXPECT_TRUE(has(text, "void  EPO"));
    // The type is padded to fourteen columns before the name, so this text would be the start of
    // the routine's own header. The assertion routines belong to the debug form, which is why the
    // plain form below prints nothing at all.
    EXPECT_FALSE(has(text, "REAL          E"));
    EXPECT_EQ(print(r, false), "");
}

TEST_F(routine_emitter, an_external_routine_links_no_frame) {
    i_rout r = routine("c_abs", globals::integer_class_code(), {globals::integer_class_code()});
    r.body = std::make_shared<i_clist>();
    r.body->add_statement(std::make_shared<i_xcall>(name("abs"), name("C"), 1, false, nullptr), 0);
    std::string text = print(r);
    EXPECT_TRUE(has(text, "    INTEGER  _res;\n"));
    EXPECT_FALSE(has(text, "_mf;"));
    EXPECT_FALSE(has(text, "RTF_sl"));
    EXPECT_FALSE(has(text, "RTF_ic"));
}

TEST_F(routine_emitter, optimised_bodies_are_enclosed_for_the_dead_code_switch_but_runtime_ones) {
    globals::env().optimize = true;
    i_rout r = routine("work");
    // The number in the C names is the name code times 8192 plus the class code. With a name code
    // of 3 and a class code of 5 it would be 3 * 8192 + 5 = 24581.
    std::string seed = std::to_string(name("work") * 8192 + c);
    std::string text = print(r, false);
    EXPECT_TRUE(has(text, "{\n#ifndef EDCR" + seed + "\n"));
    EXPECT_TRUE(
            has(text,
                "#else\n    RTC4_raise ((CHARACTER *) \"thing.work\", (CHARACTER *) \"\", REMOVED_ROUTINE, "
                "VOIDREF);\n#endif\n}\n"));

    int32_t string = globals::string_class_code();
    i_rout make = routine("make");
    // routine() builds its declaration on `thing`, so the declaration is replaced whole, with the
    // string class as both owner and first argument.
    make.declaration = i_declf(string, name("make"), 0);
    make.declaration.add_argument(string);
    text = print(make, false);
    EXPECT_FALSE(has(text, "EDCR"));
    // The run-time library calls it by its C name, interface status or not.
    EXPECT_TRUE(has(text, "void          string_make (OBJREF _a0)\n"));
}

TEST_F(routine_emitter, an_operator_gets_no_wrapper) {
    globals::class_mgr().set_interface_status(c, true);
    // Both routines have the same class, arguments and result, so the name alone decides whether a
    // wrapper is printed. An operator name such as `_i+` could not form part of a C identifier.
    i_rout plus = routine("_i+", c, {c});
    i_rout named = routine("plus", c, {c});
    EXPECT_FALSE(has(print(plus), "thing_"));
    EXPECT_TRUE(has(print(named), "OBJREF        thing_plus (OBJREF _a0, OBJREF _a1)\n"));
}

TEST_F(routine_emitter, k_and_r_headers_declare_their_parameters_below) {
    globals::env().make_ansi = false;
    i_rout r = routine("put", 0, {globals::integer_class_code()});
    std::string text = print(r);
    std::string seed = std::to_string(name("put") * 8192 + c);
    EXPECT_TRUE(has(text,
                    "void          E" + seed +
                            " (_cf, _a0, _a1)\n\nRTF           *_cf;\nOBJREF        _a0;\nINTEGER       "
                            "_a1;\n\n{\n"));
    EXPECT_TRUE(has(text,
                    "int    EPRE" + seed +
                            " (_a0, _a1, raise)\n\nOBJREF        _a0;\nINTEGER       _a1;\n"
                            "BOOLEAN   raise;\n"));
}

}  // namespace
