// Name codes: every name the compiler keeps is an integer. Class names get class codes
// from 1, every other text a string code from 8193; the codes stay the same from run to run.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "c_links.h"
#include "manager.h"
#include "text_table.h"

class str_mgr : public manager, public c_str_mgr {
public:
    // A seed is name code * 8192 + class code, so both kinds of code are bounded.
    static constexpr int32_t first_string_code = 8193;
    static constexpr int32_t max_class_code = 8191;
    static constexpr int32_t max_string_code = 262143;

    void make(const std::string &path);
    void save(const std::string &path) override { store(path); }

    int32_t class_code(const std::string &name);
    int32_t string_code(const std::string &text);
    // The text of a code; none for a code never given.
    std::optional<std::string> string_of(int32_t code) const;
    // The text of the code; empty for a code that names none.
    std::string text_of(int32_t code) const { return string_of(code).value_or(""); }

    int32_t integer_code(int32_t n);
    int32_t real_code(double r);
    int32_t integer_power_code(int32_t base, int32_t exponent);
    int32_t real_power_code(double base, int32_t exponent);
    int32_t integer_of(int32_t code) const;
    double real_of(int32_t code) const;
    int32_t character_of(int32_t code) const;

    // The entries of the class-text parser's name routines.
    int string_code_c(std::string_view text) override { return string_code(std::string(text)); }
    int class_code_c(std::string_view name) override { return class_code(std::string(name)); }
    std::string string_of_c(int code) override { return text_of(code); }

    // True when a new code was given in this run, so the group directory changed.
    bool changed() const override { return changed_; }

    const char *class_name() const override { return "str_mgr"; }
    void write(record_writer &w) const override;
    void read(record_reader &r) override;

private:
    void export_to_c();

    // Class code c is text c - 1 of class_texts, string code s text s - first_string_code of
    // string_texts.
    text_table class_texts;
    text_table string_texts;
    bool changed_ = false;
};
