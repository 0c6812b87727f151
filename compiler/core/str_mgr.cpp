// Name codes and the conversions of constants to and from their texts.
#include "str_mgr.h"

#include <cstdio>
#include <cstdlib>

#include "edbase.h"
#include "err_hdl.h"
#include "mgrs.h"
#include "rt_bridge.h"
#include "ulc_exception.h"

static persistent_class<str_mgr> registered("str_mgr", "class_texts loaded string_texts");

void str_mgr::make(const std::string &path) {
    auto old = std::dynamic_pointer_cast<str_mgr>(retrieve(path));
    if (old) {
        class_texts = std::move(old->class_texts);
        string_texts = std::move(old->string_texts);
    }
    export_to_c();
}

// The parser's name routines keep the manager and ask for the basic classes first,
// so that a fresh database gives them the class codes 1 to 9.
void str_mgr::export_to_c() { nm_init(*this); }

// More codes than a seed can hold would make two features share a seed: stop the run instead.
// The codes given so far are of no use to a later run, so the database is left to be rebuilt.
[[noreturn]] static void too_many(const char *what, int32_t limit) {
    std::string text = std::string("more than ") + std::to_string(limit) + " " + what;
    mgrs::err_hdl().put_string("\nImplementation constraint: the system has " + text + ".\n");
    mgrs::edbase().distrust();
    rt_bridge::raise("Compiler", text, 1);
}

int32_t str_mgr::class_code(const std::string &name) {
    if (auto at = class_texts.find(name)) return static_cast<int32_t>(*at) + 1;
    auto code = static_cast<int32_t>(class_texts.size()) + 1;
    if (code > max_class_code) too_many("class names", max_class_code);
    class_texts.add(name);
    changed_ = true;
    return code;
}

int32_t str_mgr::string_code(const std::string &text) {
    if (auto at = string_texts.find(text)) return static_cast<int32_t>(*at) + first_string_code;
    auto code = static_cast<int32_t>(string_texts.size()) + first_string_code;
    if (code > max_string_code) too_many("names and texts", max_string_code - first_string_code + 1);
    string_texts.add(text);
    changed_ = true;
    return code;
}

std::optional<std::string> str_mgr::string_of(int32_t code) const {
    bool is_string = code >= 8192;
    const text_table &texts = is_string ? string_texts : class_texts;
    int64_t at = int64_t{code} - (is_string ? first_string_code : 1);
    if (at < 0 || at >= static_cast<int64_t>(texts.size())) return std::nullopt;
    return std::string(texts.at(static_cast<size_t>(at)));
}

// An integer as "%d" does it. A real in the shortest form that reads back to the same double,
// with a point or an exponent so that C reads it as a double too: six fixed decimals would
// turn small values such as 1e-07 into "0.000000". An infinity or a NaN (only folding makes
// them) has no such text and stays "inf" or "nan".
int32_t str_mgr::integer_code(int32_t n) { return string_code(std::to_string(n)); }

int32_t str_mgr::real_code(double r) {
    char text[40];
    for (int digits = 15; digits <= 17; digits++) {
        std::snprintf(text, sizeof text, "%.*g", digits, r);
        if (std::strtod(text, nullptr) == r) break;
    }
    std::string t = text;
    // The library's reading of a real takes no "+" in the exponent.
    if (auto plus = t.find("e+"); plus != std::string::npos) t.erase(plus + 1, 1);
    if (t.find_first_of(".eni") == std::string::npos) t += ".0";
    return string_code(t);
}

int32_t str_mgr::integer_power_code(int32_t base, int32_t exponent) {
    return integer_code(rt_bridge::integer_power(base, exponent));
}

int32_t str_mgr::real_power_code(double base, int32_t exponent) {
    return real_code(rt_bridge::real_power(base, exponent));
}

int32_t str_mgr::integer_of(int32_t code) const { return rt_bridge::format_s2i(text_of(code)); }

double str_mgr::real_of(int32_t code) const { return rt_bridge::format_s2r(text_of(code)); }

int32_t str_mgr::character_of(int32_t code) const {
    auto s = string_of(code);
    return s && !s->empty() ? static_cast<unsigned char>((*s)[0]) : 0;
}

// ====== Stored form ======

void str_mgr::write(record_writer &w) const {
    class_texts.write(w);
    w.boolean(loaded);
    string_texts.write(w);
}

void str_mgr::read(record_reader &r) {
    class_texts.read(r, max_class_code);
    loaded = r.boolean();
    string_texts.read(r, max_string_code - first_string_code + 1);
}
