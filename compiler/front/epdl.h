// Pass 0: reads the program description file into the universe. Lines that
// begin with "include" are first replaced by the lines of the file they name.
#pragma once

#include <string>
#include <vector>

#include "build_clause.h"
#include "cluster.h"
#include "scanner0.h"

class universe;

class epdl {
public:
    // Reads the description file and fills the universe; the first fault
    // raises through the error handler.
    void make(const std::string &pdl_file, universe &u);

    // The description's text with its "include" lines expanded once; line
    // ends are "\n" whatever the files used.
    static std::string expand_includes(const std::string &pdl_file);

    std::string program_name, root_class, root_creation;
    std::vector<cluster> clusters;
    std::vector<make_clause> make_clauses;
    std::vector<link_clause> link_clauses;
    std::vector<lib_clause> lib_clauses;
    std::vector<std::string> interface, hfiles;
    rename_table all_renames;

private:
    void parse_clusters();
    // A word after a keyword: the token's text, or message k.
    std::string read_word(int keyword, int keyword_message, int word_message);
    void register_universe(universe &u);

    scanner0 scanner;
};
