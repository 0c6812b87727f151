// Assertion clauses, the routine epilogue and the external call read the
// per-routine printing state.
#include <gtest/gtest.h>

#include "i_assert.h"
#include "i_bin_op.h"
#include "i_return.h"
#include "i_xcall.h"
#include "node_fixture.h"

namespace {

// Fixture for nodes that print C text according to the printer's per-routine state. A test builds
// a node, passes a callback from routine() to text_of to set that state, and compares the output
// character by character, so a change of indentation or blank lines in a node breaks these tests.
class assertion_nodes : public node_test {
protected:
    // The condition under which a clause fails, not the one it asserts: print_check puts it into
    // the "if" as it stands, with the raise in the body. The two entities print as _a1 and _a2.
    static ref<i_code> violated() {
        return std::make_shared<i_bin_op>(globals::c_lt_code(), entity("a", integer(), 27),
                                          entity("b", integer(), 43), boolean(), 11);
    }
    // The state of routine "run" of class code 0, which prints as the bare name.
    static std::function<void(printer &)> routine(std::function<void(printer &)> more = nullptr) {
        // The callback is captured by value because it runs after routine() has returned. It is
        // called last, so it can override the name and count set here, and it is tested first
        // because calling an empty std::function throws.
        return [more](printer &p) {
            p.set_fname(name("run"));
            // The count includes the current object: 3 stands for _a0, _a1 and _a2, as the EPOrun
            // calls below show.
            p.set_arg_count(3);
            if (more) more(p);
        };
    }
};

TEST_F(assertion_nodes, a_clause_raises_its_exception_with_its_tag) {
    i_assert untagged(violated(), 0, 4);
    EXPECT_EQ(text_of([&] { untagged.print_check(4, "POSTCONDITION", false); }, routine()),
              "    if (_a1 < _a2)\n    {\n"
              "       RTC4_raise ((CHARACTER *) \"run\", (CHARACTER *) \"\", POSTCONDITION, _a0);\n    }\n");
    // With true as last argument the check can also answer instead of raising: when raise is zero,
    // the printed code takes back EFrec and RTMM_stop and returns 0. Both decrements must come
    // before that return, or the counters stay raised.
    i_assert tagged(violated(), name("in_range"), 4);
    EXPECT_EQ(text_of([&] { tagged.print_check(4, "PRECONDITION", true); }, routine()),
              "    if (_a1 < _a2)\n    {\n       if (!raise)\n       {\n          --EFrec;\n          "
              "--RTMM_stop;\n"
              "          return 0;\n       }\n"
              "       RTC4_raise ((CHARACTER *) \"run\", (CHARACTER *) \"in_range\", PRECONDITION, _a0);\n   "
              " }\n");
    // An invariant names the routine through the variable _rn, not a literal, as its check is
    // called with the name: see EI (_a0, "run") in the epilogue.
    EXPECT_EQ(text_of([&] { tagged.print_check(4, "CLASS_INVARIANT", false); }, routine()),
              "    if (_a1 < _a2)\n    {\n"
              "       RTC4_raise ((CHARACTER *) _rn, (CHARACTER *) \"in_range\", CLASS_INVARIANT, _a0);\n    "
              "}\n");
    // No object exists in a basic class.
    EXPECT_EQ(text_of([&] { untagged.print_check(0, "CHECK_INSTRUCTION", false); },
                      routine([](printer &p) { p.set_is_basic_class(true); })),
              "if (_a1 < _a2)\n{\n   RTC4_raise ((CHARACTER *) \"run\", (CHARACTER *) \"\", "
              "CHECK_INSTRUCTION, VOIDREF);\n}\n");
    // The printer is global, so the flag is cleared by hand here and does not reach later tests.
    globals::printer().set_is_basic_class(false);
}

TEST_F(assertion_nodes, epilogue_forms) {
    auto result = entity("result", integer(), 1);
    i_return procedure(nullptr), function(result);
    const std::string trace_p = "    if (EFtrace)\n        RTTR2 (\"run\", \"\");\n\n";
    const std::string trace_f = "    if (EFtrace)\n        RTTR2 (\"run\", \"i\", _i0);\n\n";
    // This sets the global environment, not the printer it is given, so it holds for every later
    // print until the test resets it. It drops the trace lines.
    auto optimised = [](printer &) { globals::env().optimize = true; };

    EXPECT_EQ(text_of([&] { procedure.print(4); }, routine(optimised)), "    RTF_return;\n");
    EXPECT_FALSE(globals::printer().has_return());
    // An optimised leaf procedure prints nothing, not even RTF_return.
    EXPECT_EQ(text_of([&] { procedure.print(4); }, routine([&](printer &p) {
                          optimised(p);
                          p.set_is_leaf(true);
                      })),
              "");
    EXPECT_EQ(text_of([&] { function.print(4); }, routine(optimised)), "    RTF_return;\n    return _i0;\n");
    EXPECT_TRUE(globals::printer().has_return());
    globals::env().optimize = false;

    // With debug code: postcondition with the arguments and the result, invariant, trace.
    auto debug = [](printer &p) {
        p.set_debug_code(true);
        p.set_resultname("_i0");
    };
    // The order matters: the checks and the trace come before RTF_return, and the result is passed
    // to the postcondition as its last argument.
    EXPECT_EQ(text_of([&] { function.print(4); }, routine(debug)),
              "    if (EFpost && !EFrec)\n        EPOrun (_a0, _a1, _a2, _i0);\n"
              "    if (EFclass && RTF_inv && !EFrec)\n        EI (_a0, \"run\");\n" +
                      trace_f + "    RTF_return;\n    return _i0;\n");
    auto once_reference = [](printer &p) {
        p.set_debug_code(true);
        p.set_empty_inv(true);
        p.set_resultname("Eoonce [2]");
    };
    // A result held in a once slot goes to the postcondition by address, even though this node has
    // no result entity. The empty invariant leaves out the EI call.
    EXPECT_EQ(text_of([&] { procedure.print(4); }, routine(once_reference)),
              "    if (EFpost && !EFrec)\n        EPOrun (_a0, _a1, _a2, &(Eoonce [2]));\n" + trace_p +
                      "    RTF_return;\n");

    // A rescued routine pops its rescue entry before it returns.
    EXPECT_EQ(text_of([&] { procedure.print(4); }, routine([](printer &p) { p.set_has_rescue(true); })),
              trace_p + "    RTF_return;\n    RTC4_pop ();\n    return ;\n");
    // The rescue clause fails at its end, unless it retried unconditionally.
    auto rescue = [](printer &p) { p.set_inside_rescue(true); };
    EXPECT_EQ(text_of([&] { function.print(4); }, routine(rescue)),
              trace_f + "    RTF_return;\n    RTC4_fail ();\n    return _i0;\n");
    // After an unconditional retry the end of the rescue clause cannot be reached, so neither the
    // failure nor a return is printed.
    EXPECT_EQ(text_of([&] { function.print(4); }, routine([](printer &p) {
                          p.set_inside_rescue(true);
                          p.set_has_uncond_retry(true);
                      })),
              "");
}

TEST_F(assertion_nodes, external_calls) {
    i_xcall c_function(name("c_max"), name("c"), 2, false,
                       make_type<s_s_type>(globals::integer_class_code()).get());
    // The result goes through _res although the result name is set to _i0, and the collector is
    // held off only around the call itself.
    EXPECT_EQ(text_of([&] { c_function.print(4); }, routine([](printer &p) { p.set_resultname("_i0"); })),
              "    ++RTMM_stop;\n    _res = c_max (_a1, _a2);\n    --RTMM_stop;\n"
              "    if (EFtrace)\n        RTTR2 (\"run\", \"i\", _res);\n\n    return _res;\n");
    i_xcall other(name("show"), name("pascal"), 1, true, nullptr);
    EXPECT_TRUE(other.is_a_simple_xcall());
    // EPOrun gets _a0 and _a1 only: the external's own count of 1 plus the object is used, not the
    // 3 set by routine().
    EXPECT_EQ(text_of([&] { other.print(4); }, routine([](printer &p) {
                          p.set_debug_code(true);
                          p.set_empty_inv(true);
                      })),
              "    ++RTMM_stop;\n    show (_a0, _a1);\n    --RTMM_stop;\n"
              "    if (EFpost && !EFrec)\n        EPOrun (_a0, _a1);\n"
              "    if (EFtrace)\n        RTTR2 (\"run\", \"\");\n\n");
}

}  // namespace
