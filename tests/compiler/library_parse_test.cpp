// Every class text of the class library parses without a message.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "parser_fixture.h"

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> library_texts() {
    std::vector<fs::path> texts;
    for (const char *cluster : {"library/kernel", "library/containers"}) {
        fs::path dir = fs::path(TEST_SOURCE_DIR) / cluster;
        if (!fs::exists(dir)) continue;
        for (auto &entry : fs::directory_iterator(dir))
            if (entry.path().extension() == ".e") texts.push_back(entry.path());
    }
    std::sort(texts.begin(), texts.end());
    return texts;
}

std::string read(const fs::path &p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(library_parse, every_class_text_parses_without_a_message) {
    auto texts = library_texts();
    parse_env env;
    for (auto &p : texts) env.universe.classes.insert(p.stem().string());
    for (auto &p : texts) {
        std::string name = p.stem().string();
        bool parsed = env.parse(read(p), name);
        std::string messages;
        for (auto &r : env.errors.reports)
            messages += " " + std::string(r.warning ? "warning " : "error ") + std::to_string(r.k1) +
                    (r.k2 >= 0 ? "/" + std::to_string(r.k2) + " " + r.name : "") + " line " +
                    std::to_string(r.line);
        EXPECT_TRUE(parsed && env.errors.reports.empty()) << p.filename() << ":" << messages;
        EXPECT_EQ(text_of(env.cls.identifier), name);
        env.errors.reports.clear();
    }
}

// Each generic class parses as its expansion with INTEGER for every formal.
TEST(library_parse, generic_classes_parse_as_expansions) {
    auto texts = library_texts();
    parse_env env;
    for (auto &p : texts) env.universe.classes.insert(p.stem().string());
    int generic = 0;
    for (auto &p : texts) {
        std::string name = p.stem().string(), text = read(p);
        ASSERT_TRUE(env.parse(text, name)) << p.filename();
        size_t formals = env.cls.formal_generics.size();
        if (!formals) continue;
        generic++;
        std::string expansion = "_" + std::string(formals, 'i') + "_" + name;
        env.universe.classes.insert(expansion);
        EXPECT_TRUE(env.parse(text, name, expansion)) << expansion;
        EXPECT_TRUE(env.errors.reports.empty()) << expansion;
        EXPECT_TRUE(env.cls.formal_generics.empty()) << expansion;
        EXPECT_EQ(text_of(env.cls.identifier), expansion);
        env.errors.reports.clear();
    }
    if (!texts.empty()) EXPECT_GT(generic, 0);
}

}  // namespace
