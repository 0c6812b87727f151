// The link list "link.dat": the linker, its options, every object of the system and of the
// description's link clauses, the libraries and the run-time library.
#pragma once
#include <cstdint>
#include <set>
#include <string>
#include <vector>

class linkfile {
public:
    std::string cc;
    std::vector<std::string> libs;  // in clause order, each once
    std::string mainfile;  // the generated main program's object
    std::set<std::string> ofiles;  // each once, in byte order
    std::vector<std::string> options;
    std::string runtime;  // the run-time library of a debug or an optimised build

    // The settings' linker and options; the objects of "emain", "main" and "els".
    void make();
    // The object of "C" or "S" and the class code, in the cluster directory.
    void add_object(int32_t c, const std::string &prefix);
    // A file of a link clause; one whose name starts with "main." replaces the generated main.
    void add_link_file(const std::string &name);
    void add_lib(const std::string &name);
    void close();
};
