/*
 * Builds the C declarations of routines, selectors and external functions. Arguments are gathered
 * by add_argument or merge_arguments, ansi_parameters turns them into types, and the print methods
 * write to the printer while the text methods return strings. A class code of 0 switches to a
 * plain C function: no frame, and a name taken from featurename alone.
 */
#include "i_declf.h"

#include "globals.h"
#include "printer.h"
#include "str_mgr.h"
#include "ulc_env.h"

void i_declf::add_argument(int32_t t) {
    if (!arguments) arguments.emplace();
    arguments->push_back(t);
}

// On equal lengths the present list stays; an absent one is replaced by whatever other has,
// possibly nothing.
void i_declf::merge_arguments(const i_declf &other) {
    if (!arguments || (other.arguments && other.arguments->size() > arguments->size()))
        arguments = other.arguments;
}

std::string i_declf::c_type_text(int32_t type, bool padded) {
    // Only the low part names the class, so 8197 is treated as class 5.
    int32_t c = type % 8192;
    std::string s = type == 0                      ? "void"
            : c == globals::integer_class_code()   ? "INTEGER"
            : c == globals::real_class_code()      ? "REAL"
            : c == globals::character_class_code() ? "CHARACTER"
            : c == globals::boolean_class_code()   ? "BOOLEAN"
            : c == globals::pointer_class_code()   ? "POINTER"
                                                   : "OBJREF";
    if (padded && s.size() < 14) s.append(14 - s.size(), ' ');
    return s;
}

// The frame first for a routine of a class, then the argument types (Current left out for a
// C function); empty when there is nothing.
std::string i_declf::ansi_parameters(bool frame) const {
    std::string s;
    if (frame) s = "RTF *";
    size_t first = cwc_routine ? 1 : 0;
    if (arguments)
        for (size_t i = first; i < arguments->size(); i++) {
            if (!s.empty()) s += ", ";
            s += c_type_text((*arguments)[i], false);
        }
    return s;
}

// The ANSI parameter list, "void" when empty for a C function; nothing without ANSI prototypes.
std::string i_declf::parameter_text(bool frame) const {
    if (!globals::env().make_ansi) return "";
    std::string s = ansi_parameters(frame);
    // A routine of a class never gets here empty, since its frame is already listed.
    if (s.empty() && classname == 0) s = "void";
    return s;
}

std::string i_declf::name_text(bool wrapper) const {
    str_mgr &names = globals::str_mgr();
    if (classname == 0) return names.text_of(featurename);
    if (wrapper) {
        // An operator's name loses its "_i" or "_p", as the printer writes names.
        std::string f = names.text_of(featurename);
        // The size test leaves at least one character after the two are dropped.
        if (f.size() >= 3 && f[0] == '_') f.erase(0, 2);
        return names.text_of(classname) + "_" + f;
    }
    // Feature 3 of class 5 gives E24581, from 3 * 8192 + 5. The product is widened first because
    // it would overflow 32 bits from feature 262144 on.
    return "E" + std::to_string(int64_t{featurename} * 8192 + classname);
}

void i_declf::print_prototype_tail() {
    // Current may be left out only for an external function, so the flag is cleared for good
    // before the parameters are built.
    if (classname != 0) cwc_routine = false;
    printer &p = globals::printer();
    p.put_feature_name(classname, featurename);
    p.put_string(" (");
    p.put_string(parameter_text(classname != 0));
    p.put_line(");");
}

void i_declf::print_selector_tail() {
    printer &p = globals::printer();
    // Declares a function that takes the object and returns a pointer to the routine; the second
    // list holds the routine's own parameters.
    p.put_string("(*F");
    p.put_feature_name(classname, featurename);
    p.put_string(globals::env().make_ansi ? "(OBJREF))" : "())");
    p.put_string(" (");
    p.put_string(parameter_text(classname != 0));
    p.put_line(");");
}

void i_declf::print_selector_declaration() {
    printer &p = globals::printer();
    p.put_string("extern  ");
    p.put_string(c_type_text(type, true));
    print_selector_tail();
}

void i_declf::print_external_declaration() {
    printer &p = globals::printer();
    p.put_string("extern  ");
    p.put_string(c_type_text(type, true));
    print_prototype_tail();
}

void i_declf::print_forward_declaration() {
    printer &p = globals::printer();
    p.put_string(c_type_text(type, true));
    // As wide as "extern  ", so names line up with those of external declarations.
    p.put_string("        ");
    print_prototype_tail();
}

std::string i_declf::prototype_text(bool wrapper) {
    if (classname != 0) cwc_routine = false;
    // The wrapper is declared without the frame, which only the routine itself receives.
    std::string params = ansi_parameters(classname != 0 && !wrapper);
    if (params.empty()) params = "void";
    return "extern  " + c_type_text(type, true) + name_text(wrapper) + " (" + params + ");";
}

std::string i_declf::old_style_prototype_text(bool wrapper) {
    // Empty parentheses leave the parameters unspecified in old-style C.
    return "extern  " + c_type_text(type, true) + name_text(wrapper) + " ();";
}
