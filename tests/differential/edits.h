// The differential tester's catalogue of edits to class texts: each changes the texts of a
// program and its library in one way a user would (a function made an attribute, a parent
// added, a file moved to another cluster), or in a way that one validity rule of the compiler
// refuses. An edit works on the text's layout as the test programs and the library keep it: a
// feature declared at one tab, its body at two.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "harness.h"

namespace differential {

// One step's change: the texts, the files to be written again unchanged (a touch), and what was
// done, for a reproducer.
struct change {
    texts &t;
    std::vector<std::string> touched;
    std::string what;
};

struct edit {
    std::string kind;  // the catalogue's name for it: "function to attribute", "VFFD", ...
    bool invalid;  // meant to be refused: the valid text follows it at the next step
    // Changes the texts, choosing among the class files with the generator; false when the texts
    // offer no place for it (nothing was changed).
    bool (*apply)(change &c, std::mt19937_64 &random);
};

const std::vector<edit> &edit_catalogue();

}  // namespace differential
