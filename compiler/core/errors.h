// Error output: every text of every report goes to standard error and, in
// the same words, to "ulc.err"; holds the context that reports print and
// ends an error report with the exception that stops the run.
#pragma once

#include <optional>
#include <string>
#include <string_view>

class errors {
public:
    void set_pass(int n) { pass_ = n; }
    void set_warnings(bool b) { warnings_on_ = b; }
    void set_linenr(int n) { linenr_ = n; }
    void set_path(std::string s) { path_ = std::move(s); }
    // The texts of the two types of the last failed conformance test; none
    // stands for a type-less expression.
    void set_types(std::optional<std::string> t1, std::optional<std::string> t2);
    void set_special_rule(bool b) { special_rule_ = b; }
    void reset_count() { count_ = 0; }

    int count() const { return count_; }
    int linenr() const { return linenr_; }
    int pass() const { return pass_; }
    const std::string &path() const { return path_; }
    bool warnings_on() const { return warnings_on_; }
    // True once a text of the run has been written, until close.
    bool written() const { return opened_; }

    void put_string(std::string_view s);
    void put_int(long n);
    // Ends an error report: counts it, names the class path and raises.
    [[noreturn]] void fail();
    void close();

    void put_error_header();
    void put_plain_error_header();
    void put_validity_header(std::string_view code);
    void put_validity_line_header(std::string_view code);
    void put_warning_header();
    void put_constraint_note();
    void put_constraint_line_header();
    void put_feature(std::string_view name);
    void put_class(std::string_view name);
    void put_conformance();
    void put_obsolete_warning(std::string_view name, std::string_view message);

    // "_i+" prints as "+", "_p-" as "-".
    static std::string_view feature_source_name(std::string_view name);
    // "_ii_sorted_table" prints as "sorted_table".
    static std::string_view class_source_name(std::string_view name);
    // The source form of a name that may be a feature's or a class's: an operator name
    // ("_p" or "_i" + an operator) by the feature rule, any other by the class rule.
    static std::string_view source_name(std::string_view name);
    static std::string_view type_text(std::string_view t) { return t; }

private:
    void open_file();

    int count_ = 0;
    int linenr_ = 0;
    bool opened_ = false;
    int pass_ = 0;
    std::string path_;
    bool special_rule_ = false;
    std::optional<std::string> typestr1_;
    std::optional<std::string> typestr2_;
    bool warnings_on_ = false;
};
