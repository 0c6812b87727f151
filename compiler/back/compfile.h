// The compile list "compile.dat": the C compiler, its options and the generated C files that
// the build step must compile, by base name in ascending order.
#pragma once
#include <cstdint>
#include <set>
#include <string>
#include <vector>

class compfile {
public:
    std::string cc;
    std::set<std::string> cfiles;  // each once, in byte order
    std::vector<std::string> options;

    // The settings' compiler and options; "-DEDEBUG" last when not optimising.
    void make();
    // prefix "C" or "S" and the class code.
    void add_class_file(int32_t c, const std::string &prefix);
    void add_emain() { cfiles.insert("emain"); }
    void add_main() { cfiles.insert("main"); }
    void add_els() { cfiles.insert("els"); }
    void add_option(const std::string &option) { options.push_back(option); }
    // Writes "compile.dat". A list that names a file first removes "cc.suc": the build it asks
    // for has not succeeded yet, so until it does every run lists every file.
    void close();
};
