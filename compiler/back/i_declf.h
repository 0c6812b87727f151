// The declaration of one C function that a class's C file declares: a routine of
// this or another class (E<seed>), a routine selector, or an external C function.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class i_declf {
public:
    i_declf(int32_t classname, int32_t featurename, int32_t type)
        : classname(classname), featurename(featurename), type(type) {}

    // Type codes; the first is Current's. None until the first add_argument.
    std::optional<std::vector<int32_t>> arguments;
    // 0 for an external C function, named by featurename alone.
    int32_t classname;
    // An external C function of language "C": its prototype leaves out Current.
    bool cwc_routine = false;
    int32_t featurename;
    // Type code of the result, 0 for none.
    int32_t type;

    void add_argument(int32_t t);
    // Keeps the longer argument list.
    void merge_arguments(const i_declf &other);
    // The C type of the result, padded to 14 characters when asked.
    static std::string c_type_text(int32_t type, bool padded);

    void print_prototype_tail();
    void print_selector_tail();
    void print_selector_declaration();
    void print_external_declaration();
    void print_forward_declaration();
    // The prototype's text for the prototype header; with wrapper, of the C wrapper.
    std::string prototype_text(bool wrapper);
    std::string old_style_prototype_text(bool wrapper);
    // The ANSI parameter types ("RTF *, OBJREF, CHARACTER"), with the frame first when asked,
    // whatever the settings; empty when there are none.
    std::string ansi_parameters(bool frame) const;

private:
    std::string parameter_text(bool frame) const;
    std::string name_text(bool wrapper) const;
};
