// The root class of the compiler: one call of make is one whole compiler run.
#pragma once
#include <string>
#include <vector>

class ulc {
public:
    // Reads the settings, opens the database, runs the passes, saves the database and
    // writes the build request; any failure ends in the same closing messages and exit status -1.
    void make(const std::vector<std::string> &arguments);

    void copy_runtime_header();
    void write_build_request(const std::string &program_name, bool optimize);
    void set_exit_code(int code);
};
