// The root class of the compiler: one call of make is one whole compiler run.
#pragma once
#include <string>
#include <vector>

class err_hdl;
class universe;

class ulc {
public:
    // Reads the settings, opens the database, runs the passes, saves the database and
    // writes the build request; any failure ends in the same closing messages and exit status -1.
    void make(const std::vector<std::string> &arguments);

    // Hand the error handler and the universe to the class-text parser.
    void set_c_error_handler(err_hdl &handler);
    void set_c_universe(universe &u);
    // Finish mode: the inline macros of the translated classes into "e_inline.h".
    void write_inline_header();
    void copy_runtime_header();
    void write_build_request(const std::string &program_name, bool optimize);
    void set_exit_code(int code);
};
