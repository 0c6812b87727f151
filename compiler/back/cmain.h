// "emain.c", the start-up of a generated program: eiffel_start hands the arguments to the
// run-time library; eiffel_run registers every class descriptor (ancestors first), creates the
// root object and runs the root creation procedure inside the outermost rescue frame.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class cmain {
public:
    bool changed = false;  // "emain.c" differs from the file it replaced
    bool make_ansi = false;

    // classes: pass 3's class list, ancestors first, without "none".
    void make(const std::vector<int32_t> &classes, const std::string &root, const std::string &root_creation);

private:
    void write_declarations(const std::vector<int32_t> &classes, const std::string &root, int32_t creation);
    void write_start_functions(const std::string &root, int32_t creation);
    void write_start(const std::vector<int32_t> &classes);
};
