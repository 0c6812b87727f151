// The parser's name functions: texts interned as name codes, the class names of generic
// expansions, and the source form of internal names for messages.
#pragma once
#include <string>
#include <string_view>

#include "c_links.h"
#include "s_type.h"

int nm_feature_id(std::string_view text);
int nm_class_id(std::string_view text);
std::string nm_text(int code);

// The string code of the decimal text of the class's unique counter, which then grows.
int nm_next_unique();
void nm_reset_unique();

bool nm_is_infix_name(int code);
bool nm_is_prefix_name(int code);

// Appends the code letter of one actual generic to name: 1 for a basic actual, else 0.
int nm_generic_code(const s_type *actual, std::string &name);
// Class code of "_" + code letters + "_" + class name, or 0 when no actual is basic.
int nm_expansion_name(const s_type *type);
// Code letter of a basic class code ('c', 'i', 'b', 'r'), or 'o'.
char nm_code_letter(int class_code);

// Source form of a name for messages: the error output's rule, errors::source_name.
std::string c_source_name(std::string_view name);
