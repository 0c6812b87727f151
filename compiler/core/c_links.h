// The plain entries between the class-text parser and the objects it works for: what the
// parser needs of the name-code manager, the error handler and the universe, which core
// implements, and the one parser routine that the name-code manager calls when it starts.
#pragma once
#include <optional>
#include <string>
#include <string_view>

// The name codes: class codes below 8192, string codes from 8193.
class c_str_mgr {
public:
    virtual ~c_str_mgr() = default;
    virtual int string_code_c(std::string_view text) = 0;
    virtual int class_code_c(std::string_view name) = 0;
    // Text of a class or string code; empty for a code never given.
    virtual std::string string_of_c(int code) = 0;
};

// The parser's name routines keep the manager and intern the class names whose codes they
// need first: "integer", "character", "boolean", "real", "array", "_i_array", "_b_array",
// "_c_array", "_r_array", in this order (defined with those routines, in nm_names.cpp).
void nm_init(c_str_mgr &manager);

// The error handler's reports. Every report but warning_c raises (a C++ exception) and
// never returns; symbol is the last symbol the parser had, absent when there is none.
using c_symbol = std::optional<std::string>;
class c_err_hdl {
public:
    virtual ~c_err_hdl() = default;
    virtual void lexical_error_c(int k, int line, const c_symbol &symbol) = 0;
    virtual void parse_error_c(int k, int line, const c_symbol &symbol) = 0;
    virtual void semantic_error_c(int k, int line, const c_symbol &symbol) = 0;
    virtual void constraint_error_c(int k, int line) = 0;
    virtual void parse_name_error_c(int k1, const std::string &name, int k2, int line,
                                    const c_symbol &symbol) = 0;
    virtual void semantic_name_error_c(int k1, const std::string &name, int k2, int line,
                                       const c_symbol &symbol) = 0;
    virtual void name_error(int k1, const std::string &name, int k2, int line, const c_symbol &symbol) = 0;
    virtual void warning_c(int k, int line) = 0;
    // Raises the compiler's exception with empty routine and tag texts and the given code,
    // after a report that the parser wrote to standard output itself.
    virtual void raise_c(int code) = 0;
};

// The universe's three queries, by lower-case class name.
class c_universe {
public:
    virtual ~c_universe() = default;
    // Path of the class's text; absent when the class is not in the universe.
    virtual std::optional<std::string> path_of_c_entry(std::string_view name) = 0;
    // The name as seen from the cluster of class cls; absent when unknown.
    virtual std::optional<std::string> alias_of_c_entry(std::string_view cls, std::string_view name) = 0;
    virtual bool is_root_c_entry(std::string_view name) = 0;
};
