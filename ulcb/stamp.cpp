// The stamp is tagged lines: "C: " the compile command, "L: " the link command (a command text
// holds no line end: its arguments come from the lines of the build lists), and a "B: " line per
// batch, its name and its members separated by blanks.
#include "stamp.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "build_error.h"

build_stamp read_stamp(const std::string &path) {
    build_stamp stamp;
    std::ifstream in(path, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("C: ", 0) == 0) stamp.compile = line.substr(3);
        else if (line.rfind("L: ", 0) == 0) stamp.link = line.substr(3);
        else if (line.rfind("B: ", 0) == 0) {
            std::istringstream words(line.substr(3));
            batch b;
            if (!(words >> b.name)) continue;
            for (std::string member; words >> member;) b.members.push_back(member);
            stamp.batches.push_back(std::move(b));
        }
    }
    return stamp;
}

void write_stamp(const std::string &path, const build_stamp &stamp) {
    std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << "C: " << stamp.compile << "\nL: " << stamp.link << "\n";
        for (const batch &b : stamp.batches) {
            out << "B: " << b.name;
            for (const std::string &member : b.members) out << ' ' << member;
            out << '\n';
        }
        if (!out || !out.flush()) throw build_error("cannot write " + temporary);
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0)
        throw build_error("cannot rename " + temporary + " to " + path + ": " + std::strerror(errno));
}
