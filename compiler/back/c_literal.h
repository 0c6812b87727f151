// The C form of a text inside a C string literal: every byte that C cannot take raw is escaped,
// so that the compiled literal holds exactly the original bytes, NUL and trigraph marks included.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// "\\", "\"" and "?" (so that no trigraph can form) escaped by a backslash, every byte below
// 32 or above 126 as three octal digits.
std::string c_literal(std::string_view bytes);
// The number of bytes the C form stands for, its escapes counting one each.
std::size_t c_literal_length(std::string_view c_form);
