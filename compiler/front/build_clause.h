// The make, link and lib clauses of a program description: user makefiles with
// their make options, files to link, and libraries.
#pragma once

#include <string>
#include <vector>

class scanner0;

struct make_clause {
    std::vector<std::string> options;
    std::vector<std::string> files;
    // Reads the clause from its keyword on.
    void make(scanner0 &s);
};

struct link_clause {
    std::vector<std::string> files;
    void make(scanner0 &s);
};

struct lib_clause {
    std::vector<std::string> files;
    void make(scanner0 &s);
};
