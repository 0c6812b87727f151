/*
 * Gathers the compiler, its options and a set of C file names, then writes them as tagged lines
 * closed by "E:". make must come first, since it replaces the options and empties the set.
 */
#include "compfile.h"

#include "globals.h"
#include "list_file.h"
#include "ulc_env.h"

void compfile::make() {
    const ulc_env &env = globals::env();
    cc = env.c_compiler;
    options = env.c_options;
    if (!env.optimize) options.push_back("-DEDEBUG");
    cfiles.clear();
}

void compfile::add_class_file(int32_t c, const std::string &prefix) {
    cfiles.insert(prefix + std::to_string(c));
}

void compfile::close() {
    if (!cfiles.empty()) remove_build_marker();
    std::vector<std::string> lines{"N: " + cc};
    for (const std::string &option : options) lines.push_back("O: " + option);
    for (const std::string &file : cfiles) lines.push_back("F: " + file);
    lines.push_back("E:");
    write_list_file("compile.dat", lines);
}
