// The type texts that messages print: stored lower-case class names, an expansion's basic
// actuals by their names, formals with their constraint, anchors and BIT sizes.
#include "class_mgr.h"
#include "mgrs.h"
#include "s_type.h"
#include "str_mgr.h"

// The basic type a code letter of an expansion name stands for.
static std::string basic_name(char letter) {
    switch (letter) {
        case 'b': return "boolean";
        case 'c': return "character";
        case 'i': return "integer";
        // Every other letter reads as real, so the reference letter 'o' has to be handled before
        // the call, as s_gctype::type_str does.
        default: return "real";
    }
}

std::string s_type::generic_codes() const {
    std::string name = mgrs::str_mgr().text_of(identifier);
    if (name.empty() || name[0] != '_') return "";
    // In "_io_hash_table" the second underscore is at index 3, so two characters from index 1 give
    // "io". Without a second underscore the rest of the name is taken.
    size_t end = name.find('_', 1);
    return name.substr(1, end == std::string::npos ? std::string::npos : end - 1);
}

std::string s_type::type_str() const {
    return (is_expanded ? "expanded " : "") + mgrs::str_mgr().text_of(identifier);
}

std::string s_nctype::type_str() const {
    std::string text = mgrs::str_mgr().text_of(mgrs::class_mgr().base_class(identifier));
    std::string codes = generic_codes();
    if (codes.empty()) return text;
    text += " [";
    for (size_t i = 0; i < codes.size(); i++) text += (i ? ", " : "") + basic_name(codes[i]);
    return text + "]";
}

std::string s_gctype::type_str() const {
    std::string text = mgrs::str_mgr().text_of(mgrs::class_mgr().base_class(identifier));
    if (actual_generics.empty()) return text;
    std::string codes = generic_codes();
    // With codes there is one position per letter, as actual_generics holds only the reference
    // actuals. For "_io_hash_table" with one actual A, 'i' prints integer and 'o' takes A, giving
    // " [integer, " and the text of A.
    size_t positions = codes.empty() ? actual_generics.size() : codes.size();
    size_t next = 0;  // the next reference actual
    text += " [";
    for (size_t i = 0; i < positions; i++) {
        if (i) text += ", ";
        if (!codes.empty() && codes[i] != 'o')
            text += basic_name(codes[i]);
        else if (next < actual_generics.size())
            text += actual_generics[next++]->type_str();
    }
    return text + "]";
}

std::string s_g_type::type_str() const {
    std::string text = mgrs::str_mgr().text_of(identifier);
    // A constraint of class GENERAL is left out, since it marks an unconstrained formal.
    if (constraint->identifier != mgrs::general_class_code()) text += " -> " + constraint->type_str();
    return text;
}

std::string s_a_type::type_str() const { return "like " + mgrs::str_mgr().text_of(anchor); }

std::string s_b_type::type_str() const {
    int n = bits();
    // A size named by a constant prints its value once resolved: with size 16 the text is "BIT
    // 16", although dim stays negative.
    return "BIT " + std::to_string(n ? n : dim);
}
