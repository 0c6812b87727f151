// Reading the build lists: the tags allowed in each block and their order are checked, so a
// damaged list stops the build before anything runs.
#include "build_list.h"

#include <fstream>

#include "build_error.h"

namespace {

// Turns the lines of a list into blocks, with the flag inside as the only state between lines: "N:
// " opens a block, the other tags fill the newest one and "E:" closes it. A line that does not fit
// ends the reading through fail, so a caller gets the complete list or an exception. The free
// functions make a new reader for each call, since line_number is not set back.
class list_reader {
public:
    explicit list_reader(const std::string &path) : path(path) {}

    std::vector<build_list> read() {
        std::ifstream in(path, std::ios::binary);
        if (!in) throw build_error("cannot read " + path);
        std::vector<build_list> blocks;
        bool inside = false;
        std::string line;
        while (std::getline(in, line)) {
            // Counted before blank lines are skipped, so the number in a message is the line's
            // place in the file.
            line_number++;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.empty()) continue;
            if (line == "E:") {
                if (!inside) fail("\"E:\" without a block");
                inside = false;
                continue;
            }
            // "O: -O2" gives tag 'O' and value "-O2"; "O: " passes with an empty value, "O:"
            // fails.
            if (line.size() < 3 || line[1] != ':' || line[2] != ' ') fail("not a tagged item");
            char tag = line[0];
            std::string value = line.substr(3);
            if (tag == 'N') {
                if (inside) fail("a block without \"E:\"");
                blocks.emplace_back().program = value;
                inside = true;
                continue;
            }
            if (!inside) fail("an item outside a block");
            build_list &b = blocks.back();
            switch (tag) {
                case 'O': b.options.push_back(value); break;
                case 'F': b.files.push_back(value); break;
                case 'L': b.libraries.push_back(value); break;
                // A second "R: " replaces the first, while the other items add up.
                case 'R': b.runtime = value; break;
                default: fail(std::string("unknown tag \"") + tag + "\"");
            }
        }
        if (inside) fail("the last block has no \"E:\"");
        return blocks;
    }

private:
    [[noreturn]] void fail(const std::string &why) {
        throw build_error(path + ", line " + std::to_string(line_number) + ": " + why);
    }

    std::string path;
    int line_number = 0;
};

}  // namespace

std::vector<build_list> read_build_lists(const std::string &path) { return list_reader(path).read(); }

// An empty file fails here, though read_build_lists accepts it.
build_list read_build_list(const std::string &path) {
    std::vector<build_list> blocks = read_build_lists(path);
    if (blocks.size() != 1) throw build_error(path + ": one block expected");
    return blocks.front();
}
