// Starts the run-time library once per test program, as the compiler's
// start-up does: reports of raises go to "eiffel.err" in the working directory.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "eiffel.h"

class runtime_environment : public ::testing::Environment {
public:
    void SetUp() override {
        static char name[] = "test";
        static char* argv[] = {name, nullptr};
        RT_start(1, argv);
    }
};

inline const ::testing::Environment* const runtime_started =
    ::testing::AddGlobalTestEnvironment(new runtime_environment);

inline std::string file_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void write_file(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}
