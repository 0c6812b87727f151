// The symbol table gives Current, the arguments, Result and the locals their C
// places, keeps a once function's Result in its once slot, and reports
// declarations that clash.
#include "symtab.h"

#include <gtest/gtest.h>

#include "class_mgr.h"
#include "err_hdl.h"
#include "flags.h"
#include "i_class.h"
#include "node_fixture.h"
#include "ulc_exception.h"

namespace {

// Checks which C places the global symbol table gives to names and which declarations it refuses.
// The declaration tests keep one order: SetUp starts the class, set_routine takes the arguments
// and the result type, set_locals takes the locals, and only then come lookups or check_locals. A
// lookup returns the type and leaves the place in last_index, so the two are read as a pair. The
// table and the class manager are globals, so the fixture enters the class types and clears the
// once slots before each test. A refusal shows both as a thrown ulc_exception and as a header on
// stderr.
class symtab_test : public node_test {
protected:
    void SetUp() override {
        node_test::SetUp();
        // The class types that declarations are checked against.
        class_mgr &classes = globals::class_mgr();
        // The basic classes get an s_s_type and the classes of the next loop an s_nctype.
        // declared() makes the same choice, so an entity's type node is of the same kind as the
        // one entered for its class.
        for (int32_t c : {globals::integer_class_code(), globals::real_class_code(),
                          globals::boolean_class_code(), globals::character_class_code()})
            classes.set_classtype(c, make_type<s_s_type>(c));
        for (int32_t c :
             {globals::string_class_code(), globals::any_class_code(), cls("thing"), cls("shape")})
            classes.set_classtype(c, make_type<s_nctype>(c));
        table.start_class(cls("thing"));
        // The once test expects its first function to get slot 0, so no slot may be in use
        // beforehand.
        globals::i_class().once_vars.fill(0);
    }
    static ref<s_entity> declared(const char *n, int32_t type_class, int line = 0) {
        auto e = std::make_shared<s_entity>();
        e->identifier = name(n);
        // Both arms are converted to ref<s_type>, because the conditional operator needs one
        // common type.
        e->type = type_class == globals::integer_class_code() || type_class == globals::real_class_code() ||
                        type_class == globals::boolean_class_code() ||
                        type_class == globals::character_class_code()
                ? ref<s_type>(make_type<s_s_type>(type_class))
                : ref<s_type>(make_type<s_nctype>(type_class));
        e->line_number = line;
        return e;
    }
    symtab &table = globals::symtab();
};

TEST_F(symtab_test, places_of_current_arguments_result_and_locals) {
    int32_t integer_class = globals::integer_class_code();
    table.set_routine(name("run"), false, false, make_type<s_s_type>(integer_class),
                      {declared("x", integer_class), declared("y", globals::string_class_code())}, false);
    table.set_locals({declared("b", globals::any_class_code()), declared("a", globals::real_class_code())});
    EXPECT_EQ(table.argtemp, 1);

    struct lookup {
        const char *name;
        bool argument;
        int32_t place;
    };
    // Arguments lie 16 apart with Current first: 11, 11 + 16 = 27, 11 + 32 = 43. Result (integer),
    // a (real) and b (reference) get 1, 4 and 5. b is declared before a and still has the higher
    // place, so the type decides here and not the order of declaration.
    const lookup cases[] = {{"current", true, 11}, {"x", true, 27}, {"y", true, 43},
                            {"result", false, 1},  {"a", false, 4}, {"b", false, 5}};
    for (const auto &c : cases) {
        ref<s_type> t = c.argument ? table.argument_type(name(c.name)) : table.local_type(name(c.name));
        if (c.place != 11) EXPECT_NE(t, nullptr) << c.name;  // Current's is the class type
        EXPECT_EQ(table.last_index, c.place) << c.name;
    }
    // Each lookup knows only its own kind of name: the argument x is no local, and the local a is
    // no argument.
    EXPECT_EQ(table.local_type(name("x")), nullptr);
    EXPECT_EQ(table.argument_type(name("a")), nullptr);
    // Result, a and b count once each. The arguments stay out of these counts, or x would make
    // ints 2 and y would make objs 2.
    EXPECT_EQ(table.ints, 1);
    EXPECT_EQ(table.reals, 1);
    EXPECT_EQ(table.objs, 1);
    EXPECT_EQ(table.exp_objs, (std::vector<int32_t>{0}));
}

TEST_F(symtab_test, a_once_function_keeps_its_result_in_its_once_slot) {
    int32_t any = globals::any_class_code();
    table.set_routine(name("shared"), false, false, make_type<s_nctype>(any), {}, true);
    table.set_locals({});
    EXPECT_EQ(table.once_index, 5);  // slot 0 of the references
    ASSERT_NE(table.local_type(globals::result_code()), nullptr);
    // The place of a once Result is the negated once_index, which sets it apart from the positive
    // places of ordinary locals. It takes no reference local, so objs stays 0.
    EXPECT_EQ(table.last_index, -5);
    EXPECT_EQ(table.objs, 0);
    table.set_routine(name("other"), false, false, make_type<s_nctype>(any), {}, true);
    // The next once function with a reference result gets slot 1: 5 + 16 = 21.
    EXPECT_EQ(table.once_index, 21);
    table.set_routine(name("plain"), false, false, nullptr, {}, false);
    // A routine that is not once must not keep the index of the routine before it; -1 stands for
    // no slot.
    EXPECT_EQ(table.once_index, -1);
}

TEST_F(symtab_test, temporaries_count_the_most_in_use) {
    table.reset_temps();
    table.new_temp();
    table.new_temp();
    // This restarts the count in use but keeps the peak. Two temporaries before it and one after
    // give maxtemp 2 and tempvars 1.
    table.reset_tempvars();
    table.new_temp();
    EXPECT_EQ(table.maxtemp, 2);
    EXPECT_EQ(table.tempvars, 1);
}

TEST_F(symtab_test, clashing_declarations_are_reported_with_their_line) {
    int32_t i = globals::integer_class_code();
    struct clash_case {
        ref_list<s_entity> arguments;
        ref_list<s_entity> locals;
        const char *header;
    };
    // The line reported is that of the later declaration. In the last case m stands between the
    // two n, so comparing neighbours alone would not find the clash.
    const clash_case cases[] = {
            {{declared("x", i, 3), declared("x", i, 4)}, {}, "Validity error in line 4 (VREG)"},
            {{declared("x", i, 3)}, {declared("x", i, 7)}, "Validity error in line 7 (VRLE-2)"},
            {{},
             {declared("n", i, 8), declared("m", i, 9), declared("n", i, 10)},
             "Validity error in line 10 (VREG)"},
    };
    for (const auto &c : cases) {
        table.set_routine(name("run"), false, false, nullptr, c.arguments, false);
        table.set_locals(c.locals);
        ::testing::internal::CaptureStderr();
        // Only check_locals may throw here; set_routine and set_locals have to accept the clashing
        // names.
        EXPECT_THROW(table.check_locals(), ulc_exception);
        std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(c.header), std::string::npos) << err;
    }
    // This passes only if the new routine replaces the old declarations, since the last case above
    // left two locals named n.
    table.set_routine(name("run"), false, false, nullptr, {declared("x", i, 3)}, false);
    table.set_locals({declared("n", i, 8)});
    EXPECT_NO_THROW(table.check_locals());
}

// Names of features of the class may name neither a local nor an argument; an
// expanded local needs a class that can be expanded.
TEST_F(symtab_test, declarations_against_the_class) {
    int32_t i = globals::integer_class_code(), c = cls("thing");
    class_mgr &classes = globals::class_mgr();
    flags feature;
    // The feature goes into thing, the class that SetUp started, so the check finds count there.
    feature.set_name(name("count"), c);
    feature.set_attribute();
    classes.put_feature(c, feature);
    int32_t abstract = cls("shape");
    // A deferred class has no direct instances, so an expanded local of this class could not be
    // created.
    classes.set_expanded_status(abstract, true);
    classes.set_deferred_status(abstract, true);

    struct clash_case {
        ref_list<s_entity> arguments;
        ref_list<s_entity> locals;
        const char *header;
    };
    const clash_case cases[] = {
            {{}, {declared("count", i, 5)}, "Validity error in line 5 (VRLE-1)"},
            {{declared("count", i, 2)}, {}, "Validity error in line 2 (VRFA)"},
    };
    for (const auto &k : cases) {
        table.set_routine(name("run"), false, false, nullptr, k.arguments, false);
        table.set_locals(k.locals);
        ::testing::internal::CaptureStderr();
        EXPECT_THROW(table.check_locals(), ulc_exception);
        std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(k.header), std::string::npos) << err;
    }
    table.set_routine(name("run"), false, false, nullptr, {}, false);
    ::testing::internal::CaptureStderr();
    // This error comes from set_locals itself, without a call of check_locals, so stderr is
    // captured before the locals are given.
    EXPECT_THROW(table.set_locals({declared("s", abstract, 9)}), ulc_exception);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("Validity error in line 9 (VTEC)"),
              std::string::npos);
}

}  // namespace
