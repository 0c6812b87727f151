// Compiling generated C as the installation's build does: gcc with the options every generated
// file must pass, in the debug and the optimised form, with and without ANSI prototypes.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

inline const char *const generated_c_options =
        "-std=gnu17 -fwrapv -Wall -Werror=implicit-function-declaration "
        "-Werror=incompatible-pointer-types -Werror=int-conversion -Werror=implicit-int";

// Runs gcc with its output in "gcc.out"; empty when it succeeded without a word (not even a
// warning, unless warnings are allowed), else the command and what it printed.
inline std::string run_gcc(const std::string &arguments, bool warnings_allowed = false) {
    std::string command = "gcc " + arguments + " > gcc.out 2>&1";
    bool ok = std::system(command.c_str()) == 0;
    std::string out;
    if (FILE *f = std::fopen("gcc.out", "r")) {
        char line[512];
        while (std::fgets(line, sizeof line, f)) out += line;
        std::fclose(f);
    }
    return ok && (warnings_allowed || out.empty()) ? "" : command + "\n" + out;
}

// Compiles the file in each of the four forms, with "eiffel.h" of the installation in reach.
inline void expect_compiles(const std::string &file, bool warnings_allowed = false) {
    for (const char *form : {"-O0 -g", "-O2", "-O0 -g -DEANSI", "-O2 -DEANSI"}) {
        std::string out = run_gcc(std::string(generated_c_options) + " " + form + " -c " + file +
                                          " -I "
                                          ". -I " KESTAVIN_DIR "run3 -o gcc_check.o",
                                  warnings_allowed);
        EXPECT_EQ(out, "") << file << " " << form;
    }
}
