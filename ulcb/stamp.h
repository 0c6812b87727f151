// The build step's stamp "cc.cmd" beside the objects: the compile command they were made with
// (without its files), the command that linked the program from them, so that a changed option
// makes them again, and the batches: objects each made from several C files at once.
#pragma once
#include <string>
#include <vector>

struct batch {
    std::string name;  // "B<n>": the C file "B<n>.c" that includes the members, and its object
    std::vector<std::string> members;  // base names of the C files it includes
};

struct build_stamp {
    std::string compile;  // empty when no stamp is there: every object is then made again
    std::string link;
    std::vector<batch> batches;  // the objects that stand for the C files named in them
};

build_stamp read_stamp(const std::string &path);

// Written to a temporary file renamed over the old stamp: a build stopped at any moment leaves
// the old stamp or the new one.
void write_stamp(const std::string &path, const build_stamp &stamp);
