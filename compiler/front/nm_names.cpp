// Name functions of the class-text parser over the name-code manager.
#include "nm_names.h"

#include <string>

#include "errors.h"
#include "kw_table.h"
#include "prs_entries.h"

namespace {

// Turns the parser's names into codes and back through one manager, which nm_init must set before
// the functions that need a code or a text. The class codes of the basic types are kept there too,
// and from them the class name of a generic expansion is built, one letter per actual.
c_str_mgr *names = nullptr;
int unique_counter = 1;
int integer_code, character_code, boolean_code, real_code;

}  // namespace

void nm_init(c_str_mgr &manager) {
    names = &manager;
    // The manager is set before this line because nm_class_id already goes through it.
    integer_code = nm_class_id("integer");
    character_code = nm_class_id("character");
    boolean_code = nm_class_id("boolean");
    real_code = nm_class_id("real");
    for (const char *n : {"array", "_i_array", "_b_array", "_c_array", "_r_array"}) nm_class_id(n);
    kw_forget_operator_names();
    prs_forget_names();
}

int nm_feature_id(std::string_view text) { return names->string_code_c(text); }
int nm_class_id(std::string_view text) { return names->class_code_c(text); }
std::string nm_text(int code) { return names->string_of_c(code); }

int nm_next_unique() { return nm_feature_id(std::to_string(unique_counter++)); }
void nm_reset_unique() { unique_counter = 1; }

bool nm_is_infix_name(int code) { return nm_text(code).starts_with("_i"); }
bool nm_is_prefix_name(int code) { return nm_text(code).starts_with("_p"); }

char nm_code_letter(int class_code) {
    if (class_code == character_code) return 'c';
    if (class_code == integer_code) return 'i';
    if (class_code == boolean_code) return 'b';
    if (class_code == real_code) return 'r';
    return 'o';
}

int nm_generic_code(const s_type *actual, std::string &name) {
    // A null actual adds no letter at all, while one that is no s_s_type adds 'o' and counts as
    // not basic.
    if (!actual) return 0;
    char letter = type_cast<s_s_type>(actual) ? nm_code_letter(actual->identifier) : 'o';
    name += letter;
    return letter != 'o';
}

int nm_expansion_name(const s_type *type) {
    auto g = type_cast<s_gctype>(type);
    if (!g || g->actual_generics.empty()) return 0;
    std::string name = "_";
    int basic = 0;
    for (auto &a : g->actual_generics) basic += nm_generic_code(a.get(), name);
    // One INTEGER actual of "array" gives "_i_array"; INTEGER and a non-basic actual give the
    // letters "io"; letters that are all 'o' give no expansion.
    if (!basic) return 0;
    return nm_class_id(name + "_" + nm_text(g->identifier));
}

std::string c_source_name(std::string_view name) { return std::string(errors::source_name(name)); }
