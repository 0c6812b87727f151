// What the tests of the class library's texts share: the texts of its two clusters, the
// reading of one text, and a parse environment whose universe holds every library class.
// Finding no text at all, or a text that cannot be read, fails the test.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "parser_fixture.h"

namespace library_texts {

namespace fs = std::filesystem;

inline const fs::path library = fs::path(TEST_SOURCE_DIR) / "library";

// The class texts of the kernel and container clusters, sorted by path.
inline std::vector<fs::path> class_texts() {
    std::vector<fs::path> texts;
    for (const char *cluster : {"kernel", "containers"}) {
        std::error_code failed;
        for (const auto &entry : fs::directory_iterator(library / cluster, failed))
            if (entry.path().extension() == ".e") texts.push_back(entry.path());
    }
    std::sort(texts.begin(), texts.end());
    if (texts.empty()) ADD_FAILURE() << "no class text under " << library;
    return texts;
}

inline std::string read(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ADD_FAILURE() << "cannot read " << path;
        return "";
    }
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A parse environment whose universe holds every class of the library.
struct library_env : parse_env {
    const std::vector<fs::path> texts = class_texts();
    library_env() {
        for (const auto &path : texts) universe.classes.insert(path.stem().string());
    }
};

}  // namespace library_texts
