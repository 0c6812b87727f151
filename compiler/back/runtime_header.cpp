// The function names that the run-time header declares, read from the installed header.
#include "runtime_header.h"

#include <cctype>
#include <map>

#include "rt_bridge.h"

namespace {

// The cast is needed because std::isalnum is undefined for negative char values.
bool is_name_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The identifier that ends right before the first "(" of the line, blanks between allowed.
std::string name_before_parenthesis(const std::string &line) {
    size_t open = line.find('(');
    if (open == std::string::npos) return "";
    size_t end = open;
    while (end > 0 && (line[end - 1] == ' ' || line[end - 1] == '\t')) end--;
    // For "extern int foo (int);" the blank is skipped and "foo" is returned; the result is empty
    // when no name character precedes the parenthesis.
    size_t start = end;
    while (start > 0 && is_name_char(line[start - 1])) start--;
    return line.substr(start, end - start);
}

}  // namespace

std::set<std::string> runtime_header::function_names(const std::string &text) {
    std::set<std::string> names;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        // A last line without a line end is still read; pos then passes the text's size and ends
        // the loop.
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        // The word must start the line and end there, so "externals" is passed over; the size test
        // guards line[6].
        if (line.rfind("extern", 0) == 0 && line.size() > 6 && !is_name_char(line[6])) {
            std::string name = name_before_parenthesis(line);
            if (!name.empty()) names.insert(name);
        }
        pos = end + 1;
    }
    return names;
}

bool runtime_header::declares(const std::string &eiffel_dir, const std::string &function) {
    static std::map<std::string, std::set<std::string>> by_directory;
    auto it = by_directory.find(eiffel_dir);
    if (it == by_directory.end()) {
        std::string path = rt_bridge::path_name(rt_bridge::path_name(eiffel_dir, "run3"), "eiffel.h");
        std::set<std::string> names;
        if (rt_bridge::file_exists(path)) names = function_names(rt_bridge::read_file(path));
        // The empty set of a missing header is kept too, so a header that appears later in the
        // same process is not noticed.
        it = by_directory.emplace(eiffel_dir, std::move(names)).first;
    }
    return it->second.count(function) != 0;
}
