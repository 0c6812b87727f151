// The parts of a class's generated C that follow from its attributes: the class
// header "H<n>.h" with the attribute struct, and at the end of "C<n>.c" the
// accessors of attributes that redeclare functions, the reference initialiser
// ECR<n> and the descriptor set-up ST<n>, which fills ECD_<class> and EECD_<class>.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "h_attr.h"

class h_code {
public:
    // The class's attributes; each writer sorts them by name first.
    std::vector<h_attr> attributes;
    // Class code n.
    int32_t classname = 0;

    // Class c with the attributes of its flat form, their types adapted to the class.
    void make(int32_t c);
    // One attribute of the class's flat form; its class's descriptors are declared in "C<n>.c".
    void add_attribute(int32_t name, ref<s_type> type);

    // "H<n>.h" in the cluster directory, and "<classname>.h" too for a class with header-file
    // status; true when either file changed.
    bool write_header_files();
    void write_header_text();
    void write_accessors();
    void write_ecr();
    void write_st(const std::vector<int32_t> &debug_keys);
    // The first array class that class c is or inherits from, 0 for none.
    static int32_t array_ancestor(int32_t c);

private:
    void sort_attributes();
    std::string class_text() const;

    // The attributes are in name order and no two names are equal, so that sorting them again
    // would change nothing: the writers of one class sort only once.
    bool sorted = false;
};
