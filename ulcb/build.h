// One build of the program that "ulcb.inp" names: compile what "compile.dat" lists, run the
// make lines of "make.dat", link what "link.dat" lists, and leave "cc.suc" after success.
#pragma once
#include <string>

#include "build_list.h"

struct build_request {
    std::string program;  // the program's name, also the name of the linked file
    std::string cluster;  // the directory of the generated C and the lists
    bool optimised = false;  // the C files are compiled with -O2 unless the options name a level
};

// "ulcb.inp" in the current directory: line 1 "O" (optimised) or "N", line 2 the program. The
// compiler writes it only at the end of a run that succeeded: without it there is nothing to build.
build_request read_build_request(const std::string &path);

// Throws build_error at the first failure; "cc.suc" is then absent.
void build(const build_request &request, unsigned jobs);
