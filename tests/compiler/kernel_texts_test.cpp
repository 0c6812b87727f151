// The kernel library's class texts: each parses without a message, also as the generic
// expansions the compiler makes of it, and the classes that the run-time library reads
// by their layout keep the attributes it expects.
#include <gtest/gtest.h>

#include <algorithm>

#include "library_texts.h"

namespace {

using namespace library_texts;

// The library's environment with the texts of the kernel cluster parsed by class name.
struct kernel_env : library_env {
    // The messages of parsing class source as class compiled, as "k@line" texts.
    std::vector<std::string> messages(const std::string &source, const std::string &compiled = "") {
        errors.reports.clear();
        universe.classes.insert(compiled);
        parse(read(library / "kernel" / (source + ".e")) + "\n", source, compiled);
        std::vector<std::string> m;
        for (const auto &r : errors.reports)
            m.push_back(std::to_string(r.k1) + (r.warning ? " (warning)" : "") + "@" +
                        std::to_string(r.line));
        return m;
    }
    // Names of the attributes of the class just parsed, in alphabetical order.
    std::vector<std::string> attributes() {
        std::vector<std::string> names;
        for (const auto &f : cls.features)
            if (dynamic_cast<const s_attr *>(f.get())) names.push_back(text_of(f->feature_name->identifier));
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST(kernel_texts, every_class_parses_without_a_message) {
    kernel_env env;
    int classes = 0;
    for (const auto &path : env.texts) {
        if (path.parent_path().filename() != "kernel") continue;
        std::string name = path.stem().string();
        EXPECT_EQ(env.messages(name), std::vector<std::string>{}) << name;
        ++classes;
    }
    EXPECT_GE(classes, 33);
}

TEST(kernel_texts, expansions_parse_without_a_message_and_lose_their_formal) {
    kernel_env env;
    for (const char *expansion :
         {"_i_zor_spec", "_c_zor_spec", "_b_zor_spec", "_r_zor_spec", "_i_array", "_c_array", "_b_array",
          "_r_array", "_i_dynarr", "_b_dynarr", "_i_file", "_c_file"}) {
        std::string name = expansion;
        std::string generic = name.substr(name.find('_', 1) + 1);
        EXPECT_EQ(env.messages(generic, name), std::vector<std::string>{}) << name;
        EXPECT_TRUE(env.cls.formal_generics.empty()) << name;
    }
}

TEST(kernel_texts, layouts_the_run_time_library_reads) {
    const std::vector<std::pair<std::string, std::vector<std::string>>> layouts = {
            {"zor_spec", {"count", "exchg", "lit", "store"}},
            {"array", {"lower", "special", "store"}},
            {"string", {"count", "h_code", "special"}},
            {"bit_n", {"count", "special"}},
            {"dynarr", {"count", "storage"}},
            {"idynarr", {"count", "storage"}},
            {"file", {"hook", "special"}},
    };
    kernel_env env;
    for (const auto &[name, attributes] : layouts) {
        env.messages(name);
        EXPECT_EQ(env.attributes(), attributes) << name;
    }
}

TEST(kernel_texts, features_the_run_time_library_calls_by_name) {
    const std::vector<std::pair<std::string, std::vector<std::string>>> called = {
            {"string", {"make", "to_external", "set_special"}},
            {"array", {"make", "to_external", "ra_zor_spec"}},
            {"bit_n", {"copy"}},
    };
    kernel_env env;
    for (const auto &[name, features] : called) {
        env.messages(name);
        for (const auto &f : features) EXPECT_NE(env.routine(f), nullptr) << name << "." << f;
    }
}

}  // namespace
