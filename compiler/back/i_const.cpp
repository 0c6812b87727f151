#include "i_const.h"

#include "c_literal.h"
#include "globals.h"
#include "lstrings.h"
#include "printer.h"
#include "str_mgr.h"

const i_const *i_const::of_class(const ref<i_code> &code, int32_t class_code) {
    const i_const *k = code ? code->as_constant() : nullptr;
    return k != nullptr && k->type.class_code() == class_code ? k : nullptr;
}

bool i_const::must_protect() const { return !type.is_basic() && !elsp; }

void i_const::print(int indent) const {
    printer &p = globals::printer();
    p.indent(indent);
    str_mgr &names = globals::str_mgr();
    std::string t = names.text_of(value);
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

// The literal is named by the code of its C text (its own code when nothing needed an
// escape), so constants that escape alike share one literal.
void i_const::print_string(const std::string &t) const {
    printer &p = globals::printer();
    std::string s = c_literal(t);
    int32_t c = s != t ? globals::str_mgr().string_code(s) : value;
    p.put_string(elsp ? "((POINTER) ELSP" : "ELS");
    p.put_integer(c);
    if (elsp) p.put_string(")");
    globals::lstrings().index_of(c);
}
