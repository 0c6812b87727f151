// Escaping texts for C string literals.
#include "c_literal.h"

std::string c_literal(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        auto b = static_cast<unsigned char>(ch);
        if (b == '\\' || b == '"' || b == '?') {
            out += '\\';
            out += ch;
        } else if (b < 32 || b > 126) {
            // Three digits always: a digit that follows cannot join the escape.
            out += '\\';
            out += static_cast<char>('0' + (b >> 6));
            out += static_cast<char>('0' + ((b >> 3) & 7));
            out += static_cast<char>('0' + (b & 7));
        } else {
            out += ch;
        }
    }
    return out;
}

std::size_t c_literal_length(std::string_view c_form) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < c_form.size(); n++) {
        if (c_form[i] != '\\' || i + 1 == c_form.size()) {
            i++;
        } else if (c_form[i + 1] >= '0' && c_form[i + 1] <= '7') {
            // An octal escape: up to three digits.
            std::size_t k = i + 1;
            while (k < c_form.size() && k < i + 4 && c_form[k] >= '0' && c_form[k] <= '7') k++;
            i = k;
        } else {
            i += 2;
        }
    }
    return n;
}
