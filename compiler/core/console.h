// The compiler's console lines on standard output. A progress line ends with a carriage return
// and the next text is written over it; where that text is shorter than what is visible of the
// earlier line, it is padded with blanks before its line end, so no tail is left on the screen.
#pragma once

#include <string_view>

// Writes the text and flushes standard output.
void console_put(std::string_view text);
