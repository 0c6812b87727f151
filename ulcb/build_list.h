// The build lists that the compiler writes for the build step: "compile.dat", "link.dat" and
// "make.dat", one item a line as a one-letter tag, ": " and a value, each block ended by "E:".
#pragma once
#include <string>
#include <vector>

// One block: a program ("N: "), its options ("O: ") and what it works on.
struct build_list {
    std::string program;
    std::vector<std::string> options;
    std::vector<std::string> files;  // "F: "
    std::vector<std::string> libraries;  // "L: "
    std::string runtime;  // "R: ", empty when the block names none
};

// Every block of the file in order; an empty file has none. Throws build_error naming the file
// and line of the first item out of place.
std::vector<build_list> read_build_lists(const std::string &path);

// The file's single block.
build_list read_build_list(const std::string &path);
