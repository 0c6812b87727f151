// The records a class's C file declares from: function declarations with their
// prototypes, inspect tables, once slots and the lists the nodes report into.
#include <gtest/gtest.h>

#include "i_class.h"
#include "i_declf.h"
#include "i_table.h"
#include "node_fixture.h"

namespace {

// Builds declaration records by hand and checks the exact C text they print or the state the class
// object keeps. One test fills i_declf records and prints them with and without parameter lists.
// The others work on the single i_class behind globals, which gathers called functions, once slots
// and inspect tables. As that object is shared, each of them first clears the list or counters it
// measures.
class declaration_records : public node_test {};

TEST_F(declaration_records, prototypes_with_and_without_ansi_parameter_lists) {
    int32_t c = cls("thing"), f = name("run"), ic = globals::integer_class_code();
    i_declf routine(c, f, ic);
    routine.add_argument(c);
    routine.add_argument(ic);
    // Class 0 makes this a plain C function, printed under its own name instead of an E name built
    // from a seed.
    i_declf c_function(0, name("c_max"), ic);
    c_function.add_argument(c);
    // With this flag the parameter list prints as (void), although an argument was added.
    c_function.cwc_routine = true;
    i_declf c_nullary(0, name("c_tick"), 0);
    c_nullary.add_argument(c);
    c_nullary.cwc_routine = true;

    std::string e = "E" + seed(c, f);
    EXPECT_EQ(text_of([&] { routine.print_external_declaration(); }),
              "extern  INTEGER       " + e + " (RTF *, OBJREF, INTEGER);\n");
    EXPECT_EQ(text_of([&] { routine.print_forward_declaration(); }),
              "INTEGER               " + e + " (RTF *, OBJREF, INTEGER);\n");
    EXPECT_EQ(text_of([&] { routine.print_selector_declaration(); }),
              "extern  INTEGER       (*F" + e + "(OBJREF)) (RTF *, OBJREF, INTEGER);\n");
    EXPECT_EQ(text_of([&] { c_function.print_external_declaration(); }), "extern  INTEGER       c_max (void);\n");
    EXPECT_EQ(text_of([&] { c_nullary.print_external_declaration(); }), "extern  void          c_tick (void);\n");
    EXPECT_EQ(routine.prototype_text(false), "extern  INTEGER       " + e + " (RTF *, OBJREF, INTEGER);");
    // The readable form names the routine class_feature and leaves out the RTF * parameter that
    // the E form has in front.
    EXPECT_EQ(routine.prototype_text(true), "extern  INTEGER       thing_run (OBJREF, INTEGER);");
    EXPECT_EQ(routine.old_style_prototype_text(true), "extern  INTEGER       thing_run ();");

    // Switched off last, because every expectation above needs the parameter lists.
    globals::env().make_ansi = false;
    EXPECT_EQ(text_of([&] { routine.print_external_declaration(); }), "extern  INTEGER       " + e + " ();\n");
    EXPECT_EQ(text_of([&] { routine.print_selector_declaration(); }),
              "extern  INTEGER       (*F" + e + "()) ();\n");
}

TEST_F(declaration_records, a_routine_called_twice_is_declared_once_with_the_longer_list) {
    i_class &cls_state = globals::i_class();
    cls_state.ext_functs.clear();
    int32_t c = cls("other"), f = name("put");
    i_declf shorter(c, f, 0), longer(c, f, 0);
    shorter.add_argument(c);
    for (int i = 0; i < 3; i++) longer.add_argument(c);
    // The longest declaration goes in first, so the later ones with one and no arguments must
    // neither shorten the entry nor add another.
    cls_state.add_ext_funct(longer);
    cls_state.add_ext_funct(shorter);
    cls_state.add_ext_funct(i_declf(c, f, 0));
    ASSERT_EQ(cls_state.ext_functs.size(), 1u);
    EXPECT_EQ(cls_state.ext_functs[0].arguments->size(), 3u);

    i_declf c_function(0, name("c_max"), 0);
    cls_state.add_ext_funct(c_function);
    // The mark is found by name and set on the stored entry at index 1; the local c_function is
    // not what gets checked.
    cls_state.mark_c_routine(name("c_max"));
    EXPECT_TRUE(cls_state.ext_functs[1].cwc_routine);
}

TEST_F(declaration_records, once_slots_are_numbered_per_kind) {
    i_class &cls_state = globals::i_class();
    cls_state.once_vars.fill(0);
    cls_state.once_count = 0;
    EXPECT_EQ(cls_state.new_once_slot(globals::integer_class_code()), 1);
    // A slot is the kind plus 16 for each earlier slot of that kind: integers get 1, then 1 + 16 =
    // 17.
    EXPECT_EQ(cls_state.new_once_slot(globals::integer_class_code()), 17);
    EXPECT_EQ(cls_state.new_once_slot(cls("thing")), 5);
    // A once procedure has no result and shares the object kind, so after 5 it gets 21. once_count
    // runs over all kinds together.
    EXPECT_EQ(cls_state.new_once_slot(0), 21);
    EXPECT_EQ(cls_state.new_once_slot(globals::pointer_class_code()), 6);
    EXPECT_EQ(cls_state.once_count, 5);
}

TEST_F(declaration_records, inspect_tables_print_their_rows_by_lower_bound) {
    i_table table;
    table.add_entry({2, 10, 12});
    table.add_entry({1, -5, 3});
    table.add_entry({3, 4, 4});
    table.sort();
    EXPECT_EQ(text_of([&] { table.print(1); }), "static ETABLE     TAB1[] = {\n\n"
                                                "   {(INTEGER) 1, (INTEGER) -5, (INTEGER) 3},\n"
                                                "   {(INTEGER) 3, (INTEGER) 4, (INTEGER) 4},\n"
                                                "   {(INTEGER) 2, (INTEGER) 10, (INTEGER) 12}\n"
                                                "\n};\n\n");
    i_class &cls_state = globals::i_class();
    cls_state.tables.clear();
    EXPECT_EQ(cls_state.add_table(table), 0);
    // The value returned is the table's index in the list, and an empty table takes an index too.
    EXPECT_EQ(cls_state.add_table(i_table()), 1);
}

}  // namespace
