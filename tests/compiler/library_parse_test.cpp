// Every class text of the class library parses without a message.
#include <gtest/gtest.h>

#include "library_texts.h"

namespace {

using namespace library_texts;

TEST(library_parse, every_class_text_parses_without_a_message) {
    library_env env;
    for (auto &p : env.texts) {
        std::string name = p.stem().string();
        bool parsed = env.parse(read(p), name);
        std::string messages;
        for (auto &r : env.errors.reports)
            messages += " " + std::string(r.warning ? "warning " : "error ") + std::to_string(r.k1) +
                    (r.k2 >= 0 ? "/" + std::to_string(r.k2) + " " + r.name : "") + " line " +
                    std::to_string(r.line);
        EXPECT_TRUE(parsed && env.errors.reports.empty()) << p.filename() << ":" << messages;
        EXPECT_EQ(text_of(env.cls.identifier), name);
        // All texts share one env, so a report left here would count against the next text as
        // well.
        env.errors.reports.clear();
    }
}

// Each generic class parses as its expansion with INTEGER for every formal.
TEST(library_parse, generic_classes_parse_as_expansions) {
    library_env env;
    int generic = 0;
    for (auto &p : env.texts) {
        std::string name = p.stem().string(), text = read(p);
        ASSERT_TRUE(env.parse(text, name)) << p.filename();
        // Taken before the second parse, which sets env.cls anew and must leave it without
        // formals.
        size_t formals = env.cls.formal_generics.size();
        if (!formals) continue;
        generic++;
        // Each formal adds one "i", so a class "pair" with two formals becomes "_ii_pair".
        std::string expansion = "_" + std::string(formals, 'i') + "_" + name;
        env.universe.classes.insert(expansion);
        EXPECT_TRUE(env.parse(text, name, expansion)) << expansion;
        EXPECT_TRUE(env.errors.reports.empty()) << expansion;
        EXPECT_TRUE(env.cls.formal_generics.empty()) << expansion;
        EXPECT_EQ(text_of(env.cls.identifier), expansion);
        env.errors.reports.clear();
    }
    // Without this check the test would pass even if every text were skipped as not generic.
    EXPECT_GT(generic, 0);
}

}  // namespace
