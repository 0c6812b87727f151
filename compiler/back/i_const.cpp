#include "i_const.h"

#include <cstdio>

#include "globals.h"
#include "printer.h"
#include "str_mgr.h"

const i_const *i_const::of_class(const ref<i_code> &code, int32_t class_code) {
    auto k = dynamic_cast<const i_const *>(code.get());
    return k != nullptr && k->type.class_code() == class_code ? k : nullptr;
}

bool i_const::must_protect() const { return !type.is_basic() && !elsp; }

void i_const::print(int indent) const {
    printer &p = globals::printer();
    p.indent(indent);
    str_mgr &names = globals::str_mgr();
    std::string t = names.string_of(value).value_or("");
    int32_t c = type.class_code();
    if (c == globals::integer_class_code()) {
        // The decimal value: a literal's leading zero must not read as octal in C.
        p.put_string("((INTEGER) ");
        p.put_integer(names.integer_of(value));
        p.put_string(")");
    } else if (c == globals::real_class_code()) {
        p.put_string("((REAL) ");
        p.put_string(t);
        p.put_string(")");
    } else if (c == globals::character_class_code()) {
        print_character(t);
    } else if (c == globals::string_class_code()) {
        print_string(t);
    } else if (c == globals::bit_n_class_code()) {
        p.put_string("RTC3_l_make ((CHARACTER *) \"");
        p.put_string(t);
        p.put_string("\")");
    } else {
        p.put_string(t);
    }
}

// CHARACTER is unsigned in C: codes above 127 are written as numbers.
void i_const::print_character(const std::string &t) const {
    printer &p = globals::printer();
    if (t.empty()) {
        p.put_string("'\\0'");
        return;
    }
    unsigned char c = static_cast<unsigned char>(t[0]);
    switch (c) {
        case '\n': p.put_string("'\\n'"); return;
        case '\r': p.put_string("'\\r'"); return;
        case '\t': p.put_string("'\\t'"); return;
        case '\b': p.put_string("'\\b'"); return;
        case '\f': p.put_string("'\\f'"); return;
        case '\\': p.put_string("'\\\\'"); return;
        default: break;
    }
    if (c < 32 || c == '\'' || c > 127) {
        p.put_string("((CHARACTER) ");
        p.put_integer(c);
        p.put_string(")");
        return;
    }
    p.put_string("((CHARACTER) '");
    p.put_string(t.substr(0, 1));
    p.put_string("')");
}

namespace {

// The C form of a literal's text: the usual escapes, "?" escaped so that no trigraph
// forms, and every other byte that C source can't hold raw in octal, always three
// digits so that a following digit is not taken into the escape.
std::string c_literal_text(const std::string &t, bool &escaped) {
    std::string s;
    escaped = false;
    for (unsigned char c : t) {
        const char *e = nullptr;
        switch (c) {
            case '\b': e = "\\b"; break;
            case '\t': e = "\\t"; break;
            case '\n': e = "\\n"; break;
            case '\f': e = "\\f"; break;
            case '\r': e = "\\r"; break;
            case '"': e = "\\\""; break;
            case '\'': e = "\\'"; break;
            case '\\': e = "\\\\"; break;
            case '?': e = "\\?"; break;
            default: break;
        }
        char octal[5];
        if (e == nullptr && (c < 32 || c > 126)) {
            std::snprintf(octal, sizeof octal, "\\%03o", c);
            e = octal;
        }
        if (e != nullptr) {
            s += e;
            escaped = true;
        } else {
            s += static_cast<char>(c);
        }
    }
    return s;
}

}  // namespace

void i_const::print_string(const std::string &t) const {
    printer &p = globals::printer();
    bool escaped = false;
    std::string s = c_literal_text(t, escaped);
    int32_t c = escaped ? globals::str_mgr().string_code(s) : value;
    p.put_string(elsp ? "((POINTER) ELSP" : "ELS");
    p.put_integer(c);
    if (elsp) p.put_string(")");
}
