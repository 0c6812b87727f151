// Keyword and operator table of the class-text lexer, found through a perfect hash,
// and the "_p"/"_i" feature names of the operators.
#pragma once
#include <string_view>

// Token codes. Codes up to 96 come from the table; the others are made by the lexer.
enum token_code : unsigned char {
    T_NONE = 0,
    T_BANGBANG = 1,
    T_BANG,
    T_DOLLAR,
    T_STAR,
    T_PLUS,
    T_MINUS,
    T_ARROW,
    T_DOT,
    T_DOTDOT,
    T_SLASH,
    T_DSLASH,
    T_NE,
    T_COLON,
    T_ASSIGN,
    T_LT,
    T_LE,
    T_EQ,
    T_GT,
    T_GE,
    T_RASSIGN,
    T_MOD,
    T_POWER,
    K_ALIAS = 23,
    K_ALL,
    K_AND,
    K_AS,
    K_BIT,
    K_BOOLEAN,
    K_CHARACTER,
    K_CHECK,
    K_CLASS,
    K_CREATION,
    K_CURRENT,
    K_DEBUG,
    K_DEFERRED,
    K_DO,
    K_UNUSED = 37,  // given to no entry; the kind of a real constant may carry it
    K_ELSE = 38,
    K_ELSEIF,
    K_END,
    K_ENSURE,
    K_EXPANDED,
    K_EXPORT,
    K_EXTERNAL,
    K_FALSE,
    K_FEATURE,
    K_FROM,
    K_FROZEN,
    K_IF,
    K_IMPLIES,
    K_INDEXING,
    K_INFIX,
    K_INHERIT,
    K_INSPECT,
    K_INTEGER,
    K_INVARIANT,
    K_IS,
    K_LIKE,
    K_LOCAL,
    K_LOOP,
    K_NONE,
    K_NOT,
    K_OBSOLETE,
    K_OLD,
    K_ONCE,
    K_OR,
    K_PREFIX = 67,
    K_REAL,
    K_REDEFINE,
    K_RENAME,
    K_REQUIRE,
    K_RESCUE,
    K_RESULT,
    K_RETRY,
    K_SELECT,
    K_SEPARATE,
    K_STRING,
    K_STRIP,
    K_THEN,
    K_TRUE,
    K_UNDEFINE,
    K_UNIQUE,
    K_UNTIL,
    K_VARIANT,
    K_WHEN,
    K_XOR,
    T_LSHIFT = 87,
    T_RSHIFT,
    T_LPAREN,
    T_RPAREN,
    T_LBRACKET,
    T_RBRACKET,
    T_LBRACE,
    T_RBRACE,
    K_POINTER = 96,
    T_COMMA = 100,
    T_IDENT = 102,
    T_CONST = 103,
    T_FREE = 110,
    T_OR_ELSE = 111,  // slots of the two-word operators in infix_names
    T_AND_THEN = 112,
    T_EOF = 120,
};

struct kw_entry {
    std::string_view text;
    unsigned char code;
};

constexpr int kw_count = 87;
extern const kw_entry kw_table[kw_count + 1];  // entries 1..87 sorted by text; [0] unused

// Entry position (1..87) that the text hashes to, 0 for an empty slot.
int kw_hash(std::string_view text);
// Token code of a keyword or operator text, 0 when the text is none.
int kw_lookup(std::string_view text);

// String codes of "_p" + text and "_i" + text, indexed by token code; 0 where unset.
extern int prefix_names[256];
extern int infix_names[256];
// Fills the two tables once per run.
void kw_init_operator_names();
// Forgets the tables, so that the next kw_init_operator_names fills them anew
// (a new name-code manager gives new codes).
void kw_forget_operator_names();
