#include "globals.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "edbase.h"
#include "runtime_environment.h"
#include "str_mgr.h"

// The name codes of fixed texts come from the name table of the open
// database: string codes for names and operators, class codes for the
// basic classes, which a fresh database numbers from 1.
TEST(globals, name_codes_of_fixed_texts) {
    std::filesystem::create_directories("prog.p");
    std::filesystem::create_directories("prog.pdb");
    mgrs::edbase().open("prog.p", "prog.pdb");
    str_mgr &names = mgrs::str_mgr();

    int32_t void_code = globals::void_code();
    EXPECT_GE(void_code, str_mgr::first_string_code);
    EXPECT_EQ(globals::void_code(), void_code);
    EXPECT_EQ(names.string_of(void_code), "void");
    const std::pair<int32_t (*)(), const char *> strings[] = {
            {globals::infix_plus_code, "_i+"},    {globals::infix_or_else_code, "_ior else"},
            {globals::prefix_minus_code, "_p-"},  {globals::c_mod_code, "%"},
            {globals::c_implies_code, "IMPLIES"}, {globals::is_equal_code, "is_equal"},
            {globals::copy_code, "copy"},         {globals::ra_zor_spec_code, "ra_zor_spec"}};
    for (const auto &[code, text] : strings) {
        EXPECT_EQ(names.string_of(code()), text);
        EXPECT_EQ(code(), names.string_code(text));
    }

    EXPECT_EQ(mgrs::integer_class_code(), 1);
    EXPECT_EQ(mgrs::character_class_code(), 2);
    EXPECT_EQ(mgrs::boolean_class_code(), 3);
    EXPECT_EQ(mgrs::real_class_code(), 4);
    EXPECT_EQ(mgrs::array_class_code(), 5);
    EXPECT_EQ(mgrs::r_array_class_code(), 9);
    EXPECT_EQ(names.string_of(mgrs::none_class_code()), "none");
    EXPECT_EQ(mgrs::none_class_code(), names.class_code("none"));
}
