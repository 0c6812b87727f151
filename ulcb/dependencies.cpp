// Reading a dependency file: "\" at a line's end continues the line, "\ " is a blank inside a
// name, "$$" is a "$"; the names after the first ":" are the prerequisites.
#include "dependencies.h"

#include <fstream>
#include <sstream>

std::optional<std::vector<std::string>> read_dependencies(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream whole;
    whole << in.rdbuf();
    const std::string text = whole.str();
    std::vector<std::string> names;
    std::string name;
    bool target_done = false, rule_ended = false;
    // Blanks in a row leave the name empty and add nothing; a name that ends before the colon is
    // dropped as a target.
    auto end_name = [&] {
        if (!name.empty() && target_done) names.push_back(name);
        name.clear();
    };
    for (size_t i = 0; i < text.size() && !rule_ended; i++) {
        char c = text[i];
        if (c == '\\' && i + 1 < text.size() && (text[i + 1] == '\n' || text[i + 1] == '\r')) {
            end_name();
            // Steps over the line end too, two characters for "\r\n", so that the "\n" branch
            // below does not end the rule here.
            i += text[i + 1] == '\r' && i + 2 < text.size() && text[i + 2] == '\n' ? 2 : 1;
        } else if (c == '\\' && i + 1 < text.size() && (text[i + 1] == ' ' || text[i + 1] == '#')) {
            name += text[++i];
        } else if (c == '$' && i + 1 < text.size() && text[i + 1] == '$') {
            name += '$';
            i++;
        } else if (c == ':' && !target_done && (i + 1 == text.size() || text[i + 1] == ' ' || text[i + 1] == '\n')) {
            name.clear();
            target_done = true;
        } else if (c == '\n') {
            end_name();
            rule_ended = true;
        } else if (c == ' ' || c == '\t' || c == '\r') {
            end_name();
        } else {
            name += c;
        }
    }
    // The last name of a text without a final line end is still pending here.
    end_name();
    // An empty file ends here, and up_to_date then has the object made again.
    if (!target_done) return std::nullopt;
    return names;
}
