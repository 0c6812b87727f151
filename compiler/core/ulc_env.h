// The settings of one compiler run: the external C tools and their options,
// the installation directory, the program and its description file and
// database directories, and the switches of the command line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class ulc_env {
public:
    // Fills every setting from "KESTAVIN", "quorv" and the command line
    // (the arguments after the program's own name); raises on a missing
    // installation directory, tool configuration, program name or
    // description file.
    void make(const std::vector<std::string> &arguments);

    void read_installation_dir();
    void read_tool_config();
    void read_arguments(const std::vector<std::string> &arguments);
    // The dialogue that makes a missing description file from the template.
    void make_default_pdl();

    // True when the two texts agree, ignoring the case of ASCII letters, up
    // to the end of the shorter one.
    static bool keyword_matches(std::string_view word, std::string_view keyword);
    // Writes "ulcb.inp", the request for the external build step.
    static void c_write_build_input(const std::string &program_name, bool optimized);

    std::string c_compiler;
    std::vector<std::string> c_options;
    bool check_vape = false;
    std::string cluster_name;
    // This run made the cluster directory: it holds no file of an earlier run.
    bool cluster_made = false;
    bool debug_code = false;
    bool do_cc = false;
    std::string eiffel_dir;
    bool finish_mode = false;
    std::string group_name;
    std::vector<std::string> link_options;
    std::string linker;
    bool make_ansi = false;
    std::vector<std::string> make_options;
    std::string make_utility;
    bool optimize = false;
    std::string pdl_file;
    bool print_warnings = false;
    std::string program_name;

private:
    static bool make_cluster(const std::string &path);
    void read_tool_line(const std::string &line);
    void set_switch(char letter);
};
