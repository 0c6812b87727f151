// The scanner of program description files: a window of the current token and
// one look-ahead over the whole (include-expanded) text, with the two error
// reports that every clause of the description uses.
#pragma once

#include <string>

class scanner0 {
public:
    // Token codes.
    static constexpr int t_all = 1, t_as = 2, t_cluster = 3, t_colon = 4, t_comma = 5, t_end = 6,
                         t_exclude = 7, t_find = 8, t_for = 9, t_hfiles = 10, t_in = 11, t_interface = 12,
                         t_link = 13, t_make = 14, t_program = 15, t_rename = 16, t_root = 17, t_use = 18,
                         t_word = 19, t_lparen = 30, t_rparen = 31, t_lib = 32, t_eof = 100;
    // Longest unquoted word, and the count a string must stay below.
    static constexpr int max_word = 63, string_counts = 512;

    // Loads the text and primes the window: current token and look-ahead.
    void open_text(std::string text);

    int token() const { return current_.code; }
    int next_token() const { return lookahead_.code; }
    int line_number() const { return current_.line; }
    const std::string &token_text() const { return current_.text; }
    void advance();

    static bool has_dollar(const std::string &s);
    // Moves past a "," when the current token is one.
    void skip_comma();
    // Raises message k at the current line unless the token is the code.
    void expect(int code, int k);

    [[noreturn]] void syntax_error(int k, int line);
    [[noreturn]] void name_error(int k1, const std::string &name, int k2, int line);

private:
    struct token_t {
        int code = 0;
        std::string text;
        int line = 0;
    };

    void pdl_skip_blanks();
    void pdl_next();
    void pdl_word();
    void pdl_string();
    static int keyword_code(const std::string &word);

    std::string text_;  // ends in a newline and a NUL, which no scan passes
    std::size_t pos_ = 0;
    int line_ = 1;
    token_t current_, lookahead_;
};
