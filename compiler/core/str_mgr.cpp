// Name codes and the conversions of constants to and from their texts.
#include "str_mgr.h"

#include <cstdio>
#include <cstdlib>

#include "edbase.h"
#include "err_hdl.h"
#include "mgrs.h"
#include "rt_bridge.h"
#include "ulc_exception.h"

static persistent_class<str_mgr>
        registered("str_mgr", "class_to_code code_to_class code_to_str loaded next_cid next_sid str_to_code");

void str_mgr::make(const std::string &path) {
    auto old = std::dynamic_pointer_cast<str_mgr>(retrieve(path));
    if (old) {
        class_to_code = std::move(old->class_to_code);
        code_to_class = std::move(old->code_to_class);
        code_to_str = std::move(old->code_to_str);
        next_cid = old->next_cid;
        next_sid = old->next_sid;
        str_to_code = std::move(old->str_to_code);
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
    auto it = class_to_code.find(name);
    if (it != class_to_code.end()) return it->second;
    if (next_cid > max_class_code) too_many("class names", max_class_code);
    class_to_code.emplace(name, next_cid);
    code_to_class.emplace(next_cid, name);
    changed_ = true;
    return next_cid++;
}

int32_t str_mgr::string_code(const std::string &text) {
    auto it = str_to_code.find(text);
    if (it != str_to_code.end()) return it->second;
    if (next_sid > max_string_code) too_many("names and texts", max_string_code - first_string_code + 1);
    str_to_code.emplace(text, next_sid);
    code_to_str.emplace(next_sid, text);
    changed_ = true;
    return next_sid++;
}

std::optional<std::string> str_mgr::string_of(int32_t code) const {
    const auto &table = code >= 8192 ? code_to_str : code_to_class;
    auto it = table.find(code);
    if (it == table.end()) return std::nullopt;
    return it->second;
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

static void write_names(record_writer &w, const std::map<std::string, int32_t> &t) {
    w.integer(static_cast<int32_t>(t.size()));
    for (const auto &[text, code] : t) {
        w.string(text);
        w.integer(code);
    }
}

static void write_codes(record_writer &w, const std::map<int32_t, std::string> &t) {
    w.integer(static_cast<int32_t>(t.size()));
    for (const auto &[code, text] : t) {
        w.integer(code);
        w.string(text);
    }
}

static std::map<std::string, int32_t> read_names(record_reader &r) {
    std::map<std::string, int32_t> t;
    for (size_t n = r.checked_count(r.integer(), 8); n > 0; n--) {
        std::string text = r.string();
        t.emplace(std::move(text), r.integer());
    }
    return t;
}

static std::map<int32_t, std::string> read_codes(record_reader &r) {
    std::map<int32_t, std::string> t;
    for (size_t n = r.checked_count(r.integer(), 8); n > 0; n--) {
        int32_t code = r.integer();
        t.emplace(code, r.string());
    }
    return t;
}

// Each pair of tables must be inverse, and the codes exactly first..next - 1:
// anything else would hand out a code twice.
static void check_inverse(const std::map<std::string, int32_t> &to_code,
                          const std::map<int32_t, std::string> &to_text, int32_t first, int32_t next) {
    bool sound = to_code.size() == to_text.size() && next >= first &&
            static_cast<size_t>(next - first) == to_text.size() &&
            (to_text.empty() || (to_text.begin()->first == first && to_text.rbegin()->first == next - 1));
    for (auto it = to_code.begin(); sound && it != to_code.end(); ++it) {
        auto back = to_text.find(it->second);
        sound = back != to_text.end() && back->second == it->first;
    }
    if (!sound) throw damaged_record("name code tables disagree");
}

void str_mgr::write(record_writer &w) const {
    write_names(w, class_to_code);
    write_codes(w, code_to_class);
    write_codes(w, code_to_str);
    w.boolean(loaded);
    w.integer(next_cid);
    w.integer(next_sid);
    write_names(w, str_to_code);
}

void str_mgr::read(record_reader &r) {
    class_to_code = read_names(r);
    code_to_class = read_codes(r);
    code_to_str = read_codes(r);
    loaded = r.boolean();
    next_cid = r.integer();
    next_sid = r.integer();
    str_to_code = read_names(r);
    check_inverse(class_to_code, code_to_class, 1, next_cid);
    check_inverse(str_to_code, code_to_str, first_string_code, next_sid);
}
