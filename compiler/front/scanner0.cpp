/*
 * Splits a text held in memory into keywords, words, quoted strings and punctuation for a parser
 * that sees the current token and one token ahead. open_text must come first: it stores the text
 * and fills both tokens. After that, advance makes the look-ahead current and has pdl_next scan a
 * new one, which skips blanks and hands letters and quotes to pdl_word and pdl_string. Scanning
 * thus runs one token ahead of the parser, and an error found while scanning is reported with the
 * text of the token before it.
 */
#include "scanner0.h"

#include <cctype>
#include <string_view>
#include <utility>

#include "err_hdl.h"
#include "mgrs.h"

namespace {

// Sorted by text: the lookup stops at the first entry not below the word.
struct keyword {
    std::string_view text;
    int code;
};
// A new keyword must go in at its sorted place, or the lookup may stop before reaching it.
constexpr keyword keywords[] = {
        {"all", scanner0::t_all},         {"as", scanner0::t_as},
        {"cluster", scanner0::t_cluster}, {"end", scanner0::t_end},
        {"exclude", scanner0::t_exclude}, {"find", scanner0::t_find},
        {"for", scanner0::t_for},         {"hfiles", scanner0::t_hfiles},
        {"in", scanner0::t_in},           {"interface", scanner0::t_interface},
        {"lib", scanner0::t_lib},         {"link", scanner0::t_link},
        {"make", scanner0::t_make},       {"program", scanner0::t_program},
        {"rename", scanner0::t_rename},   {"root", scanner0::t_root},
        {"use", scanner0::t_use},
};

bool is_letter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool is_word_char(unsigned char c) {
    return is_letter(c) || (c >= '0' && c <= '9') || c == '$' || c == '-' || c == '.' || c == '_';
}

// A character that may stand in a string: none below code 32 but the tab.
bool is_string_char(unsigned char c) { return c >= 32 || c == '\t'; }

}  // namespace

void scanner0::open_text(std::string text) {
    text_ = std::move(text);
    // The closing NUL is the end mark that every scanning loop stops at, and it allows a look at
    // the character after any other one without a bounds test.
    text_ += '\n';
    text_ += '\0';
    pos_ = 0;
    line_ = 1;
    current_ = token_t();
    lookahead_ = token_t();
    // The first call scans the first token into the look-ahead, the second makes it current and
    // scans the next. This needs a fresh token_t not to carry the code t_eof.
    advance();
    advance();
}

void scanner0::advance() {
    // The end token stays in the look-ahead, so further calls keep returning it.
    if (lookahead_.code == t_eof) {
        current_ = lookahead_;
        return;
    }
    current_ = std::move(lookahead_);
    lookahead_ = token_t();
    pdl_next();
}

bool scanner0::has_dollar(const std::string &s) { return s.find('$') != std::string::npos; }

void scanner0::skip_comma() {
    if (token() == t_comma) advance();
}

void scanner0::expect(int code, int k) {
    // The token is only checked, not consumed; the caller still has to advance.
    if (token() != code) syntax_error(k, line_number());
}

void scanner0::syntax_error(int k, int line) { mgrs::err_hdl().syntax_error(k, line, current_.text); }

void scanner0::name_error(int k1, const std::string &name, int k2, int line) {
    mgrs::err_hdl().name_error(k1, name, k2, line, current_.text);
}

// Blanks are the characters below code 33 other than the closing NUL, ";"
// and comments from "--" to the end of the line.
void scanner0::pdl_skip_blanks() {
    for (;;) {
        unsigned char c = text_[pos_];
        if (c == '\n') {
            ++line_;
            ++pos_;
        } else if ((c != '\0' && c < 33) || c == ';') {
            ++pos_;
        } else if (c == '-' && text_[pos_ + 1] == '-') {
            while (text_[pos_] != '\n' && text_[pos_] != '\0') ++pos_;
        } else {
            return;
        }
    }
}

// Scans the look-ahead token.
void scanner0::pdl_next() {
    pdl_skip_blanks();
    // Taken after the blanks, so a string that runs over several lines carries the line of its
    // opening quote.
    lookahead_.line = line_;
    unsigned char c = text_[pos_];
    switch (c) {
        case ':': lookahead_.code = t_colon; break;
        case '(': lookahead_.code = t_lparen; break;
        case ')': lookahead_.code = t_rparen; break;
        case ',': lookahead_.code = t_comma; break;
        // Returning without moving pos_ keeps the scanner on the closing NUL.
        case '\0': lookahead_.code = t_eof; return;
        case '"': pdl_string(); return;
        default:
            if (is_letter(c) || c == '-') {
                pdl_word();
                return;
            }
            syntax_error(29, line_);
    }
    lookahead_.text.assign(1, static_cast<char>(c));
    ++pos_;
}

void scanner0::pdl_word() {
    std::string word;
    while (is_word_char(static_cast<unsigned char>(text_[pos_]))) {
        // Tested before the character is added, so a word of exactly max_word characters is still
        // accepted.
        if (word.size() == max_word) syntax_error(30, line_);
        // Words are folded to lower case before the lookup, so keywords match in any case.
        word += static_cast<char>(std::tolower(static_cast<unsigned char>(text_[pos_])));
        ++pos_;
    }
    lookahead_.code = keyword_code(word);
    lookahead_.text = std::move(word);
}

// A string keeps its characters as written; a backslash keeps the character
// after it, except before a line end, where the string goes on at the next
// backslash after blanks and comments.
void scanner0::pdl_string() {
    std::string s;
    int counts = 0;
    ++pos_;
    for (;;) {
        unsigned char c = text_[pos_];
        if (c == '"') break;
        if (c == '\\' && text_[pos_ + 1] == '\n') {
            ++pos_;
            pdl_skip_blanks();
            if (text_[pos_] == '\0') syntax_error(31, line_);
            bool backslash = text_[pos_] == '\\';
            ++pos_;
            if (!backslash) syntax_error(31, line_);
        } else if (c == '\\' && is_string_char(static_cast<unsigned char>(text_[pos_ + 1]))) {
            // Both characters are kept, backslash included, so an escaped quote does not end the
            // string.
            s += text_.substr(pos_, 2);
            pos_ += 2;
        } else if (c == '\\' || !is_string_char(c)) {
            syntax_error(32, line_);
        } else {
            s += static_cast<char>(c);
            ++pos_;
        }
        // Counts steps, not characters: an escape pair or a line continuation is one step. The
        // string a\"b takes three steps for four kept characters.
        if (++counts >= string_counts) syntax_error(28, line_);
    }
    ++pos_;
    // No keyword lookup is made, so "use" in quotes is an ordinary word.
    lookahead_.code = t_word;
    lookahead_.text = std::move(s);
}

int scanner0::keyword_code(const std::string &word) {
    for (const keyword &k : keywords) {
        // For "fine" the loop passes "find", stops at "for" and returns t_word.
        if (k.text < word) continue;
        return k.text == word ? k.code : t_word;
    }
    return t_word;
}
