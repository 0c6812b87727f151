// Fuzz target of the class-text lexer and parser: any bytes give a message or a tree,
// never a crash, a hang or a read outside the text. Built with libFuzzer when
// ULC_LIBFUZZER is defined; otherwise a small driver mutates the library's class texts
// for the given number of seconds.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../compiler/parser_fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static parse_env *env = [] {
        auto e = new parse_env;
        e->universe.classes.insert("_oi_x");
        return e;
    }();
    // The first byte chooses between the class itself and one of its generic expansions.
    std::string compiled = size > 0 && (data[0] & 1) ? "_oi_x" : "";
    std::string text(reinterpret_cast<const char *>(data), size);
    env->parse(text, "x", compiled);
    env->errors.reports.clear();
    return 0;
}

#ifndef ULC_LIBFUZZER

#include "class_text_dictionary.h"
#include "mutation_driver.h"

namespace {

std::vector<std::string> corpus() {
    std::vector<std::string> texts = {"class X feature f: INTEGER is do Result := 1 end end\n"};
    for (const char *cluster : {"library/kernel", "library/containers"}) {
        std::filesystem::path dir = std::filesystem::path(TEST_SOURCE_DIR) / cluster;
        if (!std::filesystem::exists(dir)) continue;
        for (auto &entry : std::filesystem::directory_iterator(dir)) {
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream s;
            s << in.rdbuf();
            std::string t = s.str();
            // Renamed to the class the target parses, so that mutations reach past the header.
            auto at = t.find("class ");
            if (at != std::string::npos) {
                auto end = t.find_first_of(" \t\r\n[", at + 6);
                t.replace(at + 6, end - at - 6, "X");
            }
            texts.push_back(t);
        }
    }
    return texts;
}

}  // namespace

// Usage: fuzz_parse SECONDS [SEED]
int main(int argc, char **argv) {
    return fuzz::run(argc, argv, "fuzz_parse", corpus(), fuzz::class_text_dictionary());
}

#endif
