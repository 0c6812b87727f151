// Console output that keeps track of the line a carriage return left open for overwriting.
#include "console.h"

#include <cstdio>
#include <string>

namespace {

size_t column = 0;  // characters written since the last line end or carriage return
size_t visible = 0;  // of those, up to the last one that is not a blank
size_t covered = 0;  // visible width of the line that the last carriage return left open

}  // namespace

void console_put(std::string_view text) {
    std::string out;
    for (char ch : text) {
        if (ch == '\r' || ch == '\n') {
            if (column < covered) out.append(covered - column, ' ');
            covered = ch == '\r' ? visible : 0;
            column = visible = 0;
        } else {
            column++;
            if (ch != ' ') visible = column;
        }
        out += ch;
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
}
