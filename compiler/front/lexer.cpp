// Scanning of words, numbers, character and string constants, operators and comments.
#include "lexer.h"

#include <string_view>

#include "prs_entries.h"

// Cuts a class text into tokens and keeps three of them in a sliding window. lex_start resets the
// shared state st and fills the window; lex_next shifts it and has lex_scan, which picks a scanner
// by the first character, write the new last token. The scanners put normalised characters into a
// buffer and finish makes the token a view of it, so a token's text lasts only until its buffer
// comes round again. Refused input leaves through lexical_error, which does not return. Scanning
// runs ahead of the parser, so the line counter may be past the current token.
lex_window lex;

namespace {

// The longest token text: a string of 255 characters.
constexpr int text_capacity = 256;
// Words and free operators of 64 or more characters are refused.
constexpr int max_word = 63;
// Numbers of 64 or more counted characters are refused.
constexpr int max_number = 63;
// Strings of 256 or more counted characters are refused.
constexpr int max_string = 255;

struct lex_state {
    std::string_view text;  // the caller's source, read in place: a class text may be large
    size_t pos = 0;
    int line = 1;
    int rotation = 0;
    bool token_read = false;
    // One buffer for each token of the window; the token texts are views into them.
    char buffers[3][text_capacity];
    char *out = nullptr;  // buffer of the token being scanned
    int length = 0;
} st;

// Characters of words: letters folded to lower case, digits and "_"; 0 ends a word.
struct word_chars {
    unsigned char map[256] = {};
    constexpr word_chars() {
        for (int c = 'a'; c <= 'z'; c++) map[c] = static_cast<unsigned char>(c);
        for (int c = 'A'; c <= 'Z'; c++) map[c] = static_cast<unsigned char>(c - 'A' + 'a');
        for (int c = '0'; c <= '9'; c++) map[c] = static_cast<unsigned char>(c);
        map[static_cast<unsigned char>('_')] = '_';
    }
};
constexpr word_chars word_map;

// The character k places ahead; NUL from the end of the text on, so that look-ahead stays inside.
inline unsigned char at(size_t k = 0) {
    return st.pos + k < st.text.size() ? static_cast<unsigned char>(st.text[st.pos + k]) : 0;
}
// A NUL before the end is a byte of the text.
inline bool at_end() { return st.pos >= st.text.size(); }
// Moves past one character, never past the end of the text.
inline void skip() {
    if (at()) st.pos++;
}
inline bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }
// Setting bit 0x20 folds capitals to lower case. "_" fails the test, so a word may contain it but
// not begin with it.
inline bool is_letter(unsigned char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }

token &scanned() { return lex.look2; }

[[noreturn]] void lexical_error(int k) {
    // The current token's text gives the context, while the line is where scanning stands. While
    // the window has no current token yet, a null pointer is passed instead.
    std::string_view symbol = lex.cur.text;
    c_lexical_error(k, st.line, lex.cur.code ? &symbol : nullptr);
}

inline void put(char c) { st.out[st.length++] = c; }

void finish(unsigned char code, unsigned char kind = 0) {
    token &t = scanned();
    t.code = code;
    t.kind = kind;
    t.text = std::string_view(st.out, st.length);
}

void skip_blanks() {
    for (;;) {
        unsigned char c = at();
        // Reached at the end of the text and at a NUL byte alike; lex_scan tells them apart with
        // at_end.
        if (c == 0) return;
        if (c <= ' ' || c == ';') {
            // The comment loop below stops in front of its newline, so that line end is counted
            // here on the next round.
            if (c == '\n') st.line++;
            st.pos++;
        } else if (c == '-' && at(1) == '-') {
            // A comment holds any byte up to its line end; a NUL in it is skipped too.
            while (!at_end() && at() != '\n') st.pos++;
        } else {
            return;
        }
    }
}

void scan_word() {
    while (unsigned char c = word_map.map[at()]) {
        // Tested before the character is stored: 63 characters pass, the 64th is refused.
        if (st.length >= max_word) lexical_error(129);
        put(static_cast<char>(c));
        st.pos++;
    }
    std::string_view text(st.out, st.length);
    // The text is already in lower case, so "END" and "end" both find K_END.
    int code = kw_lookup(text);
    finish(static_cast<unsigned char>(code ? code : T_IDENT));
}

// Number texts: every written character but an appended "0" counts.
struct number_scan {
    int counted = 0;
    // Stays true while the digits are just 0 and 1, as the bit suffix requires.
    bool zero_one = true;
    void count_put(char c) {
        if (counted >= max_number) lexical_error(144);
        counted++;
        put(c);
    }
    void digits() {
        // Underscores are passed over and not counted: "1_000" gives "1000".
        for (unsigned char c = at(); is_digit(c) || c == '_'; c = at()) {
            if (c != '_') {
                count_put(static_cast<char>(c));
                if (c >= '2') zero_one = false;
            }
            st.pos++;
        }
    }
};

void scan_number() {
    number_scan n;
    unsigned char kind = K_INTEGER;
    n.digits();
    if (at() == '.') {
        // The character after the point decides whether the point belongs to the number. In "1..5"
        // it is another point, so the integer 1 ends here and ".." becomes the next token. In "3."
        // before a blank the result is the real "3.0".
        unsigned char after = at(1);
        // A number may begin with its point: ".5" is stored as "0.5".
        if (n.counted == 0) n.count_put('0');
        if (after == ' ' || after == '\t' || after == ';' || after == ',' || after == '\n' || after == '\r') {
            st.pos++;
            put('.');
            put('0');
            finish(T_CONST, K_REAL);
            return;
        }
        if (is_digit(after) || after == 'e' || after == 'E' || after == '_') {
            n.count_put('.');
            st.pos++;
            kind = K_REAL;
            while (at() == '_') st.pos++;
            int before = n.counted;
            n.digits();
            // Without digits after the point a 0 is filled in, so "2.e3" is stored as "2.0e3".
            if (n.counted == before) put('0');
            if (at() == 'e' || at() == 'E') {
                n.count_put('e');
                st.pos++;
                // A plus sign is dropped and a minus kept: "1.5E+3" becomes "1.5e3".
                if (at() == '+') {
                    st.pos++;
                } else if (at() == '-') {
                    n.count_put('-');
                    st.pos++;
                }
                n.digits();
            }
        }
    }
    // The suffix is consumed but not stored: "101b" gives the text "101" of kind K_BIT. A digit
    // above 1 or a real number before it is an error.
    if (at() == 'b' || at() == 'B') {
        st.pos++;
        if (kind != K_INTEGER || !n.zero_one) lexical_error(130);
        kind = K_BIT;
    }
    finish(T_CONST, kind);
}

// The character that follows "%" in a character or string constant.
unsigned char special_character() {
    unsigned char c = at();
    skip();
    switch (c) {
        case '%': return '%';
        case '\'': return '\'';
        case '"': return '"';
        case '(': return '[';
        case ')': return ']';
        case '<': return '{';
        case '>': return '}';
        case 'A': return '@';
        case 'B': return 8;
        case 'C': return '^';
        case 'D': return '$';
        case 'F': return 12;
        case 'H': return '\\';
        case 'L': return '~';
        case 'N': return '\n';
        case 'Q': return '`';
        case 'R': return '\r';
        case 'S': return '#';
        case 'T': return '\t';
        case 'U': return 0;
        case 'V': return '|';
        case '/': {
            if (!is_digit(at())) lexical_error(131);
            int code = 0;
            while (is_digit(at())) {
                code = code * 10 + (at() - '0');
                // Tested after each digit, so a long run of digits cannot overflow the int.
                // "%/65/" yields the character with code 65.
                if (code > 255) lexical_error(131);
                st.pos++;
            }
            if (at() != '/') lexical_error(131);
            st.pos++;
            return static_cast<unsigned char>(code);
        }
        default: lexical_error(131);
    }
}

void scan_character() {
    st.pos++;  // the opening quote
    unsigned char c = at();
    // This also catches the end of the text, where at() gives 0, so the step below cannot pass it.
    if (c < 32) lexical_error(191);
    st.pos++;
    if (c == '%') c = special_character();
    if (at() != '\'') lexical_error(131);
    st.pos++;
    put(static_cast<char>(c));
    finish(T_CONST, K_CHARACTER);
}

void scan_string() {
    st.pos++;  // the opening quote
    int counted = 0;
    // Counts each stored character, plus one for each line continuation, which stores nothing. The
    // stored length therefore never exceeds the count, and a string that passes fits the buffer.
    auto count = [&] {
        if (counted >= max_string) lexical_error(152);
        counted++;
    };
    for (;;) {
        unsigned char c = at();
        if (c == '"') break;
        // Stops at a bare line end and at the end of the text, so an unclosed string cannot run
        // on.
        if (c < 32 && c != '\t') lexical_error(133);
        st.pos++;
        if (c != '%') {
            count();
            put(static_cast<char>(c));
            continue;
        }
        if (at() == '\r') st.pos++;
        if (at() == '\n') {
            // A continuation: the next line must start with "%".
            count();
            // Skips the line end, any blank lines and the indentation, counting lines on the way.
            // A string with "ab%" on one line and "%cd" on the next gives "abcd", with a count of
            // 5.
            while (at() && (at() <= ' ' || at() == ';')) {
                if (at() == '\n') st.line++;
                st.pos++;
            }
            bool percent = at() == '%';
            skip();
            if (!percent) lexical_error(192);
            continue;
        }
        count();
        put(static_cast<char>(special_character()));
    }
    st.pos++;  // the closing quote
    finish(T_CONST, K_STRING);
}

void scan_free_operator() {
    // Runs to the next blank or control character, whatever lies between: "@f(x)" is one token.
    // The first character was already stored by scan_operator and counts towards the limit.
    while (at() > ' ') {
        if (st.length >= max_word) lexical_error(129);
        put(static_cast<char>(at()));
        st.pos++;
    }
    finish(T_FREE);
}

void scan_operator() {
    unsigned char c = at();
    st.pos++;
    put(static_cast<char>(c));
    switch (c) {
        case '(': finish(T_LPAREN); return;
        case ')': finish(T_RPAREN); return;
        case ',': finish(T_COMMA); return;
        case '[': finish(T_LBRACKET); return;
        case ']': finish(T_RBRACKET); return;
        case '{': finish(T_LBRACE); return;
        case '}': finish(T_RBRACE); return;
        case '<':
        case '>':
            if (at() == c) {
                put(static_cast<char>(c));
                st.pos++;
                // The shift operators have no entry in kw_table, so their codes are given here and
                // not by the lookup below.
                finish(c == '<' ? T_LSHIFT : T_RSHIFT);
                return;
            }
            if (at() == '=') put(static_cast<char>(at())), st.pos++;
            break;
        case '!':
            if (at() == '!') put('!'), st.pos++;
            break;
        case '-':
            if (at() == '>') put('>'), st.pos++;
            break;
        case '.':
            if (at() == '.') put('.'), st.pos++;
            break;
        case '/':
            if (at() == '/' || at() == '=') put(static_cast<char>(at())), st.pos++;
            break;
        case ':':
            if (at() == '=') put('='), st.pos++;
            break;
        case '?':
            // A single "?" is no token; it must begin "?=".
            if (at() != '=') lexical_error(157);
            put('='), st.pos++;
            break;
        case '\\':
            if (at() != '\\') lexical_error(157);
            put('\\'), st.pos++;
            break;
        case '$':
        case '*':
        case '+':
        case '=':
        case '^': break;
        case '#':
        case '&':
        case '@':
        case '|': scan_free_operator(); return;
        default: lexical_error(157);
    }
    // By now the longest form has been collected, so ":=" is looked up whole and not as ":"
    // followed by "=".
    finish(static_cast<unsigned char>(kw_lookup(std::string_view(st.out, st.length))));
}

void lex_scan() {
    st.length = 0;
    skip_blanks();
    // Set after the blanks and before scanning, so a string over several lines carries the line of
    // its opening quote.
    scanned().line = st.line;
    unsigned char c = at();
    // Asked before the character is judged, since at() gives 0 for a NUL byte too. Such a byte
    // goes on to scan_operator and is refused there.
    if (at_end()) {
        finish(T_EOF);
    } else if (is_letter(c)) {
        scan_word();
    } else if (is_digit(c) || (c == '.' && is_digit(at(1)))) {
        scan_number();
    } else if (c == '\'') {
        scan_character();
    } else if (c == '"') {
        scan_string();
    } else {
        scan_operator();
    }
}

}  // namespace

void lex_start(std::string_view source) {
    st.text = source;
    st.pos = 0;
    st.line = 1;
    st.rotation = 0;
    lex.cur = lex.look = lex.look2 = token{};
    // The first call puts the first token in look2, and two more shifts bring it to cur.
    for (int i = 0; i < 3; i++) lex_next();
}

void lex_next() {
    st.token_read = true;
    // Nothing is scanned once the end is the look-ahead. Just the code of cur changes; its line
    // and text remain those of the last token.
    if (lex.look.code == T_EOF) {
        lex.cur.code = T_EOF;
        return;
    }
    st.rotation = (st.rotation + 1) % 3;
    lex.cur = lex.look;
    lex.look = lex.look2;
    // The buffers are used in the order 0, 1, 2, 0. The fourth token overwrites the first one's
    // buffer just as that token leaves cur, so a caller that needs a text longer must copy it
    // before calling lex_next.
    st.out = st.buffers[(st.rotation + 2) % 3];
    lex_scan();
}

bool lex_token_read() { return st.token_read; }
// Clearing the flag and asking later shows whether lex_next was called in between, even at the end
// of the text.
void lex_clear_token_read() { st.token_read = false; }
int lex_line() { return st.line; }
