// The C functions that the installation's run-time header "eiffel.h" declares. A class's C file
// includes that header, so an external routine named like one of them is declared by the header
// alone: a second declaration from the routine's Eiffel signature would have to match it exactly.
#pragma once
#include <set>
#include <string>

class runtime_header {
public:
    // Does the "eiffel.h" of the installation directory declare the function? The header is read
    // once per directory; a missing header declares nothing.
    static bool declares(const std::string &eiffel_dir, const std::string &function);
    // The names declared by the "extern" declarations of a header text: the identifier before the
    // first "(" of each.
    static std::set<std::string> function_names(const std::string &text);
};
