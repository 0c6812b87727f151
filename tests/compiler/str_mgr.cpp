// Name codes: the basic classes first, class and string codes apart, codes and seeds the
// same after a save and a reload in a new process, and a clear stop at the limits.
#include "str_mgr.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "ulc_exception.h"
#include "runtime_environment.h"

namespace {

const char *path = "names.db";

TEST(str_mgr, fresh_database_gives_basic_classes_the_first_codes) {
    unlink(path);
    str_mgr m;
    m.make(path);
    const char *basic[] = {"integer",  "character", "boolean",  "real",    "array",
                           "_i_array", "_b_array",  "_c_array", "_r_array"};
    for (int i = 0; i < 9; i++) EXPECT_EQ(m.class_code(basic[i]), i + 1) << basic[i];
    EXPECT_EQ(m.class_code("string"), 10);
    EXPECT_EQ(m.class_code("string"), 10);
    EXPECT_EQ(m.string_code("string"), 8193);  // a feature name of the same text gets a string code
    EXPECT_EQ(m.string_code("make"), 8194);
    EXPECT_EQ(m.string_of(10), "string");
    EXPECT_EQ(m.string_of(8194), "make");
    EXPECT_FALSE(m.string_of(8192));
    EXPECT_FALSE(m.string_of(0));
    EXPECT_FALSE(m.string_of(11));
}

TEST(str_mgr, constants_by_their_texts) {
    unlink(path);
    str_mgr m;
    m.make(path);
    EXPECT_EQ(m.string_of(m.integer_code(-42)), "-42");
    // Reals read back to the same double, and C reads each text as a double.
    for (auto [r, text] :
         std::initializer_list<std::pair<double, const char *>>{{1.5, "1.5"},
                                                                {1e-07, "1e-07"},
                                                                {0.1, "0.1"},
                                                                {3.0, "3.0"},
                                                                {-0.0, "-0.0"},
                                                                {1.0 / 3, "0.3333333333333333"},
                                                                {1e300, "1e300"},
                                                                {5e-324, "4.94065645841247e-324"}}) {
        EXPECT_EQ(m.string_of(m.real_code(r)), text);
        EXPECT_EQ(m.real_of(m.real_code(r)), r);
    }
    EXPECT_EQ(m.integer_power_code(2, 10), m.integer_code(1024));
    EXPECT_EQ(m.integer_power_code(2, 0), m.integer_code(1));
    EXPECT_EQ(m.real_power_code(0.5, 2), m.real_code(0.25));
    EXPECT_EQ(m.integer_of(m.integer_code(1024)), 1024);
    EXPECT_EQ(m.real_of(m.real_code(-2.25)), -2.25);
    EXPECT_EQ(m.character_of(m.string_code("A")), 'A');
    EXPECT_EQ(m.character_of(m.string_code("")), 0);
}

// The seeds of a fixed set of features, computed from the codes a manager gives.
std::vector<int32_t> seeds(str_mgr &m) {
    std::vector<int32_t> s;
    for (int c = 0; c < 300; c++)
        for (int f = 0; f < 30; f++)
            s.push_back(m.string_code("feature_" + std::to_string(f * 7 + c)) * 8192 +
                        m.class_code("class_" + std::to_string(c)));
    return s;
}

TEST(str_mgr, codes_and_seeds_survive_a_save_and_a_reload) {
    unlink(path);
    std::vector<int32_t> first;
    {
        str_mgr m;
        m.make(path);
        first = seeds(m);
        m.save(path);
    }
    EXPECT_EXIT(
            {
                str_mgr m;
                m.make(path);
                bool same = seeds(m) == first && !m.changed() && m.class_code("integer") == 1 &&
                        m.text_of(first.back() % 8192) == "class_299" &&
                        m.text_of(first.back() / 8192) == "feature_502";
                _exit(same ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
    str_mgr m;
    m.make(path);
    EXPECT_EQ(seeds(m), first);
    EXPECT_FALSE(m.changed());
    m.string_code("a new name");
    EXPECT_TRUE(m.changed());
}

TEST(str_mgr, more_codes_than_a_seed_holds_stop_the_run) {
    unlink(path);
    str_mgr m;
    m.make(path);
    for (int32_t i = 10; i <= str_mgr::max_class_code; i++) m.class_code("c" + std::to_string(i));
    EXPECT_THROW(m.class_code("one too many"), ulc_exception);
    EXPECT_EQ(m.class_code("c8191"), 8191);  // what was given stays
    for (int32_t i = str_mgr::first_string_code; i <= str_mgr::max_string_code; i++)
        m.string_code(std::to_string(i));
    EXPECT_THROW(m.string_code("one too many"), ulc_exception);
    EXPECT_FALSE(m.string_of(str_mgr::max_string_code + 1));
}

}  // namespace
