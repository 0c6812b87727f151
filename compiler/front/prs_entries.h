// Plain entry points of the class-text parser: the parse of one class, the objects it
// reports to, and the error entries that hand its faults to the error handler.
#pragma once
#include <string_view>
#include <utility>
#include <vector>

#include "c_links.h"
#include "err_hdl.h"
#include "s_class.h"

// Parses the class text source (held whole in memory) into cls. class_code is the class
// being compiled, source_class_code the class whose text is read (they differ for a
// generic expansion); root_creation names the root class's creation procedure.
void c_parse_class(int class_code, s_class &cls, std::string_view source, int source_class_code,
                   std::string_view root_creation);
void c_set_universe(c_universe &universe);
// The number of formal generics that the class text of the last parse declares, kept in the
// class or dropped by its expansion.
int c_formal_generic_count();
// Every mention of a generic expansion in the text of the last parse: the expansion's class
// code and the line, in the order of the text.
const std::vector<std::pair<int, int>> &c_expansions_named();
// The driver hands over the shared error handler; a test may hand over any c_err_hdl.
void c_set_err_hdl(err_hdl &handler);
void c_set_err_hdl(c_err_hdl &handler);

bool c_class_known(int class_code);
// The same query by class name, which needs no class code.
bool c_class_name_known(std::string_view name);
bool c_is_root_class(int class_code);
int c_renamed_class(int class_code, int name_code);

// All but c_warning raise and never return. A symbol of nullptr is absent.
[[noreturn]] void c_lexical_error(int k, int line, const std::string_view *symbol);
[[noreturn]] void c_parse_error(int k, int line, const std::string_view *symbol);
[[noreturn]] void c_semantic_error(int k, int line, const std::string_view *symbol);
[[noreturn]] void c_constraint_error(int k, int line);
[[noreturn]] void c_parse_name_error(int k1, std::string_view name, int k2, int line,
                                     const std::string_view *symbol);
[[noreturn]] void c_semantic_name_error(int k1, std::string_view name, int k2, int line,
                                        const std::string_view *symbol);
[[noreturn]] void c_name_error(int k1, int name_code, int k2, int line);
void c_warning(int k, int line);
[[noreturn]] void c_raise(int code);

// Forgets the once-per-run names, so that the next parse interns them anew.
void prs_forget_names();
