// Starts the run-time library once per test process, as the compiler's
// start-up does. CTest runs the tests of one program side by side in one
// directory, so each process works in a directory of its own: its
// "eiffel.err", "ulc.err" and settings files are its own.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "rt_bridge.h"

class runtime_environment : public ::testing::Environment {
public:
    void SetUp() override {
        home = std::filesystem::current_path();
        work = home / ("process_" + std::to_string(getpid()));
        std::filesystem::create_directories(work);
        std::filesystem::current_path(work);
        static char name[] = "test";
        static char *argv[] = {name, nullptr};
        rt_bridge::start(1, argv);
    }
    void TearDown() override {
        std::filesystem::current_path(home);
        std::filesystem::remove_all(work);
    }

private:
    std::filesystem::path home, work;
};

inline const ::testing::Environment *const runtime_started =
        ::testing::AddGlobalTestEnvironment(new runtime_environment);

inline std::string file_text(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void write_file(const std::string &path, const std::string &text) {
    std::ofstream(path, std::ios::binary) << text;
}
