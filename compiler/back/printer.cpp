// The printer: the text in memory compared with the target, a replacement through a fresh file
// beside it, and the names and types of generated C.
#include "printer.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <utility>

#include "c_literal.h"
#include "class_mgr.h"
#include "edbase.h"
#include "globals.h"
#include "list_file.h"
#include "mgrs.h"
#include "rt_bridge.h"
#include "str_mgr.h"
#include "ulc_env.h"
#include "ulc_exception.h"

::printer &globals::printer() {
    static ::printer *object = nullptr;
    return once(object);
}

namespace {

constexpr const char separator_line[] =
        "/*------------------------------------------------------------------*/";
constexpr size_t separator_width = sizeof separator_line - 1;
constexpr const char banner_text[] = "/* Kestavin Eiffel to C translator, release 1.0";
constexpr const char blanks[] = "                                                              ";
static_assert(sizeof blanks - 1 == printer::max_indent);

int32_t class_of(int32_t t) { return t % 8192; }

// A fresh file beside the target. The database's markers go first: a run killed while the file
// exists leaves no marker, and the next run, rebuilding, removes the files that such runs left.
int32_t temporary_beside(const std::string &target, std::string &temp_path) {
    mgrs::edbase().before_change();
    return rt_bridge::output_create(target, temp_path);
}

// The text waits in blocks of this size before it is compared or written.
constexpr size_t block_size = 65536;

// Held text stays in memory up to this size: the text of nearly every class fits, so only a
// class of more than a megabyte of C pays for a spill file, and a megabyte is a trifle beside
// the memory that such a class takes anyway.
constexpr size_t held_in_memory = 1 << 20;

// The five basic classes in the order of the tables below, then the others.
int basic_index(int32_t t) {
    if (t == 0) return 5;
    int32_t c = class_of(t);
    if (c == mgrs::integer_class_code()) return 0;
    if (c == mgrs::real_class_code()) return 1;
    if (c == mgrs::character_class_code()) return 2;
    if (c == mgrs::boolean_class_code()) return 3;
    if (c == mgrs::pointer_class_code()) return 4;
    return 6;
}

}  // namespace

// ====== The file ======

void printer::open(const std::string &name, const std::string &directory) {
    release_files();
    path_ = rt_bridge::path_name(directory, name);
    directory_ = directory;
    // The buffer keeps its room from file to file: a block and the last piece put.
    text_.clear();
    text_.reserve(block_size);
    done_ = 0;
    target_opened_ = false;
    reset_state();
    is_open_ = true;
}

void printer::reset_state() {
    line_ = cname_ = fname_ = arg_count_ = tempstart_ = tempvar_ = inside_conditional_ = 0;
    changed_ = debug_code_ = has_rescue_ = has_return_ = has_uncond_retry_ = inside_rescue_ = false;
    is_external_ = local_objects_ = empty_pre_ = empty_post_ = empty_inv_ = is_leaf_ = false;
    crnt_.clear();
    name_of_temp_.clear();
    resultname_.clear();
    // A class without a creation routine of its own must not name the one of the class before.
    creation_name_ = 0;
}

// The fresh file holds the whole text once the target is missing, shorter or longer; only then,
// and after the build's marker of the cluster directory has gone, it replaces the target.
void printer::close() {
    if (!is_open_) return;
    is_open_ = false;
    try {
        flush();
        if (!fresh_exists_) {
            open_target();
            if (target_ < 0 || done_ != target_size_) start_fresh_file();
        }
        rt_bridge::target_close(std::exchange(target_, -1));
        if (fresh_exists_) {
            if (directory_ == mgrs::env().cluster_name) remove_build_marker();
            rt_bridge::output_close(std::exchange(fresh_, -1), tpath_);  // closed also when it fails
            changed_ = true;
            rt_bridge::replace_file(tpath_, path_);
            fresh_exists_ = false;
        }
    } catch (...) {
        release_files();
        text_.clear();
        throw;
    }
    text_.clear();
}

void printer::flush() {
    if (text_.empty()) return;
    if (!fresh_exists_ && !target_holds_text()) start_fresh_file();
    if (fresh_exists_) rt_bridge::output_write(fresh_, tpath_, text_.data(), text_.size(), done_);
    done_ += static_cast<int64_t>(text_.size());
    text_.clear();
}

// A cluster directory that this run made holds no text to compare with: the file is written
// without looking for it.
void printer::open_target() {
    if (target_opened_) return;
    target_opened_ = true;
    const ulc_env &env = mgrs::env();
    if (env.cluster_made && directory_ == env.cluster_name) return;
    target_ = rt_bridge::target_open(path_, target_size_);
}

bool printer::target_holds_text() {
    open_target();
    if (target_ < 0 || done_ + static_cast<int64_t>(text_.size()) > target_size_) return false;
    char block[block_size];
    for (size_t at = 0; at < text_.size();) {
        size_t n = rt_bridge::target_read(target_, path_, block, std::min(block_size, text_.size() - at),
                                          done_ + static_cast<int64_t>(at));
        if (n == 0 || std::memcmp(block, text_.data() + at, n) != 0) return false;
        at += n;
    }
    return true;
}

void printer::start_fresh_file() {
    fresh_ = temporary_beside(path_, tpath_);
    fresh_exists_ = true;
    char block[block_size];
    for (int64_t at = 0; at < done_;) {
        size_t n = rt_bridge::target_read(target_, path_, block,
                                          static_cast<size_t>(std::min<int64_t>(block_size, done_ - at)), at);
        if (n == 0) rt_bridge::raise("same", path_, 10023);  // the target shrank while it was compared
        rt_bridge::output_write(fresh_, tpath_, block, n, at);
        at += static_cast<int64_t>(n);
    }
    rt_bridge::target_close(std::exchange(target_, -1));
}

void printer::release_files() {
    rt_bridge::target_close(std::exchange(target_, -1));
    if (std::exchange(fresh_exists_, false)) rt_bridge::output_abandon(std::exchange(fresh_, -1), tpath_);
    rt_bridge::target_close(std::exchange(spill_, -1));
    holding_ = false;
    held_.clear();
    held_.shrink_to_fit();
    spilled_ = 0;
}

void printer::discard() {
    is_open_ = false;
    release_files();
    text_.clear();
}

void printer::hold() {
    if (is_open_) holding_ = true;
}

// The spill file's writes and reads name the target, the file whose text they hold.
void printer::spill() {
    if (spill_ < 0) {
        std::string spill_path;
        spill_ = temporary_beside(path_, spill_path);
        rt_bridge::delete_file(spill_path);
    }
    rt_bridge::output_write(spill_, path_, held_.data(), held_.size(), spilled_);
    spilled_ += static_cast<int64_t>(held_.size());
    held_.clear();
}

void printer::put_held() {
    holding_ = false;
    try {
        char block[block_size];
        for (int64_t at = 0; at < spilled_;) {
            size_t n = rt_bridge::target_read(spill_, path_, block,
                                              static_cast<size_t>(std::min<int64_t>(block_size, spilled_ - at)), at);
            if (n == 0) rt_bridge::raise("same", path_, 10023);  // the spill file shrank
            put_string(std::string_view(block, n));
            at += static_cast<int64_t>(n);
        }
        rt_bridge::target_close(std::exchange(spill_, -1));
        spilled_ = 0;
        put_string(held_);
    } catch (...) {
        discard();
        throw;
    }
    held_.clear();
    held_.shrink_to_fit();
}

// ====== Text ======

void printer::put_string(std::string_view s) {
    if (!is_open_) return;
    std::string &to = holding_ ? held_ : text_;
    to.append(s);
    if (to.size() < (holding_ ? held_in_memory : block_size)) return;
    try {
        if (holding_)
            spill();
        else
            flush();
    } catch (...) {
        discard();
        throw;
    }
}

void printer::put_line(std::string_view s) {
    put_string(s);
    new_line();
}

void printer::new_line() { put_string("\n"); }

void printer::put_integer(long n) {
    char text[24];
    char *end = std::to_chars(text, text + sizeof text, n).ptr;
    put_string(std::string_view(text, static_cast<size_t>(end - text)));
}

void printer::indent(int n) {
    if (n > max_indent) n = max_indent;
    if (n > 0) put_string(std::string_view(blanks, static_cast<size_t>(n)));
}

void printer::put_separator() { put_line(separator_line); }

void printer::put_banner() {
    put_separator();
    std::string text = banner_text;
    text.append(separator_width - 2 - text.size(), ' ');
    put_line(text + "*/");
    put_separator();
    new_line();
}

// ====== Names ======

namespace {

// An operator name "_x..." prints without its first two characters.
std::string_view printed_name(std::string_view s) {
    if (s.empty()) return "???";
    if (s[0] == '_' && s.size() >= 3) return s.substr(2);
    return s;
}

}  // namespace

void printer::put_name(std::string_view s) { put_string(printed_name(s)); }

void printer::put_feature_name(int32_t c, int32_t k) {
    if (c == 0) return put_prefixed_name(0, k);
    put_string("E");
    put_integer(c + 8192L * k);
}

void printer::put_cfeature_name(int32_t c, int32_t k) {
    if (c == 0) return put_prefixed_name(0, k);
    put_string("CF");
    put_integer(c + 8192L * k);
}

void printer::put_prefixed_name(int32_t p, int32_t k) {
    if (p != 0) {
        put_string(mgrs::str_mgr().text_of(p));
        put_string("_");
    }
    put_name(mgrs::str_mgr().text_of(k));
}

namespace {

std::string qualified_name(int32_t c, int32_t k) {
    std::string text;
    if (c != 0) text = mgrs::str_mgr().text_of(mgrs::class_mgr().base_class(c)) + ".";
    text += printed_name(mgrs::str_mgr().text_of(k));
    return c_literal(text);
}

}  // namespace

void printer::put_qualified_name(int32_t c, int32_t k) { put_string(qualified_name(c, k)); }

void printer::put_raise(int32_t c, int32_t k, std::string_view tag, std::string_view code,
                        std::string_view object) {
    put_raise("\"" + qualified_name(c, k) + "\"", tag, code, object);
}

void printer::put_raise(std::string_view routine, std::string_view tag, std::string_view code,
                        std::string_view object) {
    put_string("RTC4_raise ((CHARACTER *) ");
    put_string(routine);
    put_string(", (CHARACTER *) \"");
    put_string(tag);
    put_string("\", ");
    put_string(code);
    put_string(", ");
    put_string(object);
    put_line(");");
}

// ====== Types ======

namespace {

void put_padded(printer &p, std::string_view text, size_t width, bool pad) {
    p.put_string(text);
    if (pad && text.size() < width) p.indent(static_cast<int>(width - text.size()));
}

}  // namespace

void printer::put_ctype(int32_t t, bool pad) {
    static const char *const names[] = {"INTEGER", "REAL", "CHARACTER", "BOOLEAN",
                                        "POINTER", "void", "OBJREF"};
    put_padded(*this, names[basic_index(t)], 14, pad);
}

void printer::put_ep_macro(int32_t t, bool pad) {
    static const char *const names[] = {"EPI", "EPR", "EPC", "EPB", "EPP", "EPV", "EPO"};
    put_padded(*this, names[basic_index(t)], 11, pad);
}

char printer::type_letter(int32_t t) { return "ircbpvo"[basic_index(t)]; }

void printer::put_conversion(int32_t t, bool to_basic) {
    static const char *const unbox[] = {"RTTC_O2I", "RTTC_O2R", "RTTC_O2C", "RTTC_O2B"};
    static const char *const box[] = {"RTC6_create", "RTC9_create", "RTC7_create", "RTC8_create"};
    int i = basic_index(t);
    if (i < 4) put_string(to_basic ? unbox[i] : box[i]);
}

bool printer::is_basic(int32_t t) { return basic_index(t) < 4; }

bool printer::is_array_class(int32_t t) {
    int32_t c = class_of(t);
    return c == mgrs::array_class_code() || c == mgrs::i_array_class_code() ||
            c == mgrs::c_array_class_code() || c == mgrs::b_array_class_code() ||
            c == mgrs::r_array_class_code();
}

bool printer::is_area_class(int32_t t) {
    int32_t c = class_of(t);
    return c == mgrs::zor_spec_class_code() || c == mgrs::i_zor_spec_class_code() ||
            c == mgrs::c_zor_spec_class_code() || c == mgrs::b_zor_spec_class_code() ||
            c == mgrs::r_zor_spec_class_code();
}

bool printer::is_basic_or_array(int32_t t) { return is_basic(t) || is_array_class(t); }

bool printer::is_pointer(int32_t t) { return basic_index(t) == 4; }

int32_t printer::bit_size(int32_t t) {
    return t != 0 && class_of(t) == mgrs::bit_n_class_code() ? t / 8192 : -1;
}
