// The generic container tables parse without a message also as the expansions that mix a
// basic and a reference actual, with only the formal of the basic position dropped.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "parser_fixture.h"

namespace {

namespace fs = std::filesystem;

std::string read(const fs::path &p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct expansion {
    const char *compiled;
    const char *source;
    const char *kept_formal;
};

// The all-INTEGER expansions are covered with every other generic library class.
const expansion expansions[] = {
        {"_oi_table", "table", "k"},
        {"_io_table", "table", "g"},
        {"_oi_sort_table", "sort_table", "k"},
        {"_io_sort_table", "sort_table", "g"},
        {"_oi_sorted_table", "sorted_table", "k"},
        {"_io_sorted_table", "sorted_table", "g"},
        {"_io_short_sorted_table", "short_sorted_table", "g"},
};

TEST(container_expansions, mixed_expansions_keep_the_reference_formal) {
    parse_env env;
    for (const char *cluster : {"library/kernel", "library/containers"})
        for (auto &entry : fs::directory_iterator(fs::path(TEST_SOURCE_DIR) / cluster))
            if (entry.path().extension() == ".e") env.universe.classes.insert(entry.path().stem());
    for (auto &e : expansions) {
        fs::path text = fs::path(TEST_SOURCE_DIR) / "library/containers" / (std::string(e.source) + ".e");
        bool parsed = env.parse(read(text), e.source, e.compiled);
        std::string messages;
        for (auto &r : env.errors.reports)
            messages += " " + std::to_string(r.k1) + (r.k2 >= 0 ? "/" + std::to_string(r.k2) : "") + " " +
                    r.name + " line " + std::to_string(r.line);
        EXPECT_TRUE(parsed && env.errors.reports.empty()) << e.compiled << ":" << messages;
        EXPECT_EQ(text_of(env.cls.identifier), e.compiled);
        ASSERT_EQ(env.cls.formal_generics.size(), 1u) << e.compiled;
        EXPECT_EQ(text_of(env.cls.generic_name(0)), e.kept_formal) << e.compiled;
        env.errors.reports.clear();
    }
}

}  // namespace
