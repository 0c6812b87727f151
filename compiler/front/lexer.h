// The class-text lexer: turns one class text into tokens, with a window of three tokens
// so that the parser can look two tokens ahead.
#pragma once
#include <string_view>

#include "kw_table.h"

struct token {
    unsigned char code = 0;
    unsigned char kind = 0;  // type keyword of a manifest constant: K_BIT, K_CHARACTER, ...
    int line = 0;
    std::string_view text;  // lower case for words; normalised for constants; may hold NUL
};

// The window: the current token, the look-ahead and the second look-ahead.
struct lex_window {
    token cur, look, look2;
};
extern lex_window lex;

// Starts on a new text, which must stay in place while it is read; the window then holds
// its first three tokens. The text need not end in a newline or NUL: reading stops at its
// end. A NUL byte inside it is a byte of the text: skipped in a comment, refused elsewhere
// like any character that starts no token.
void lex_start(std::string_view source);
void lex_next();
bool lex_token_read();
void lex_clear_token_read();
// Current value of the line counter.
int lex_line();
