/*
 * Both functions scan the text once and copy each piece out, so the results do not depend on the
 * view's storage.
 */
#include "text_split.h"

std::vector<std::string> text_lines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // The second test lets an empty text through once. "a\n" stops after one line, as start is
    // then 2, the size.
    while (start < text.size() || lines.empty()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::size_t stop = end;
        if (stop > start && text[stop - 1] == '\r') --stop;
        lines.emplace_back(text.substr(start, stop - start));
        start = end + 1;
    }
    return lines;
}

std::vector<std::string> split_words(std::string_view line) {
    std::vector<std::string> words;
    std::size_t i = 0;
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (i < line.size()) {
        while (i < line.size() && blank(line[i])) ++i;
        std::size_t start = i;
        while (i < line.size() && !blank(line[i])) ++i;
        // Trailing blanks leave i equal to start, and no empty word is added.
        if (i > start) words.emplace_back(line.substr(start, i - start));
    }
    return words;
}
