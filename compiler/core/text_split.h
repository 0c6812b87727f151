// Text split as the settings and the description reader read it: into lines, and a line
// into blank-separated words.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The lines of a text file: "\n" ends a line, a carriage return before it is dropped, a final
// line end makes no empty last line, and an empty text is one empty line.
std::vector<std::string> text_lines(std::string_view text);

// The words of a line, separated by blanks and tabs.
std::vector<std::string> split_words(std::string_view line);
