// The build step's stamp "cc.cmd" beside the objects: the compile command they were made with
// (without its files) and the command that linked the program from them, so that a changed
// option makes them again.
#pragma once
#include <string>

struct build_stamp {
    std::string compile;  // empty when no stamp is there: every object is then made again
    std::string link;
};

build_stamp read_stamp(const std::string &path);

// Written to a temporary file renamed over the old stamp: a build stopped at any moment leaves
// the old stamp or the new one.
void write_stamp(const std::string &path, const build_stamp &stamp);
