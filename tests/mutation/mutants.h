// Edits of one class text for the mutation pass: each takes the text's tokens (names, class
// names, numbers, operators, manifest strings and characters; comments are left alone) and
// makes one change a hostile user could make, most of them near what the compiler's rules check:
// a class name or a name put in another's place, actual generics added, a number made extreme,
// a keyword or construct inserted, a token or a line deleted, duplicated or moved.
#pragma once

#include <map>
#include <random>
#include <string>

namespace mutation {

// Texts by their path: a program's files by name, the library's as "kernel/any.e".
using texts = std::map<std::string, std::string>;

// Changes the text by one edit; what was done, with its line, for the report.
std::string mutate(std::string &text, std::mt19937_64 &random);

}  // namespace mutation
