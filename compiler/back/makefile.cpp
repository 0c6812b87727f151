/*
 * Gathers each clause's options and files, turns them into list lines at flush_group, and writes
 * them all at close, so a clause not flushed never reaches the file.
 */
#include "makefile.h"

#include <algorithm>

#include "globals.h"
#include "list_file.h"
#include "ulc_env.h"

void makefile::make() {
    const ulc_env &env = globals::env();
    cc = env.make_utility;
    stdopt = env.make_options;
    mfiles.clear();
    options.clear();
    out.clear();
    write_list_file("make.dat", out);
}

void makefile::add_option(const std::string &option) {
    if (std::find(options.begin(), options.end(), option) == options.end()) options.push_back(option);
}

void makefile::flush_group() {
    // The set yields the files in name order, not in the order of the clause.
    for (const std::string &file : mfiles) {
        out.push_back("N: " + cc);
        for (const std::string &option : options) out.push_back("O: " + option);
        for (const std::string &option : stdopt) out.push_back("O: " + option);
        out.push_back("F: " + file);
        out.push_back("E:");
    }
    mfiles.clear();
    options.clear();
}

void makefile::close() { write_list_file("make.dat", out); }
