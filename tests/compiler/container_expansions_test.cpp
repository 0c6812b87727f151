// The generic container tables parse without a message also as the expansions that mix a
// basic and a reference actual, with only the formal of the basic position dropped.
#include <gtest/gtest.h>

#include "library_texts.h"

namespace {

using namespace library_texts;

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
    library_env env;
    for (auto &e : expansions) {
        bool parsed = env.parse(read(library / "containers" / (std::string(e.source) + ".e")), e.source,
                                e.compiled);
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
