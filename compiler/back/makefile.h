// The make list "make.dat": per make clause of the description, one block per makefile that
// runs the make utility with the clause's options and those of "quorv".
#pragma once
#include <set>
#include <string>
#include <vector>

class makefile {
public:
    std::string cc;
    std::set<std::string> mfiles;  // makefiles of the clause being collected, each once
    std::vector<std::string> options;  // options of that clause, each once, in clause order
    std::vector<std::string> out;  // the lines of "make.dat"
    std::vector<std::string> stdopt;  // the "quorv" make options

    // Creates "make.dat" empty at once.
    void make();
    void add_option(const std::string &option);
    void add_file(const std::string &file) { mfiles.insert(file); }
    // One block per makefile of the clause, then a new, empty clause.
    void flush_group();
    // Writes "make.dat".
    void close();
};
