// The keyword table and the lexer: tokens, constants and their texts, limits, errors.
#include <gtest/gtest.h>

#include "kw_table.h"
#include "lexer.h"
#include "parser_fixture.h"

namespace {

// Runs source texts through the lexer and turns its tokens into plain strings that can be
// compared. lex_all() starts the shared state lex, reads cur until T_EOF, and records the message
// and line when a fault is thrown. The parse_env made for a run holds the reports. The keyword
// table is tested apart, for its hash, its order and the operator names.
struct lexed {
    std::vector<std::string> tokens;  // "code:text" (with ":kind" for constants)
    int error = 0, error_line = 0;
};

lexed lex_all(const std::string &text) {
    parse_env env;
    lexed out;
    try {
        // Inside the try because lex_start already reads cur, look and look2: a fault in one of
        // the first three tokens is thrown here, before the loop has stored anything.
        lex_start(text);
        // The bound of 1000 ends the loop even if the end of input is never reached.
        for (int i = 0; lex.cur.code != T_EOF && i < 1000; i++) {
            std::string t = std::to_string(lex.cur.code) + ":" + std::string(lex.cur.text);
            if (lex.cur.code == T_CONST) t += ":" + std::to_string(lex.cur.kind);
            out.tokens.push_back(t);
            lex_next();
        }
    } catch (const parse_failed &) {
        out.error = env.errors.reports.back().k1;
        out.error_line = env.errors.reports.back().line;
    }
    return out;
}

using toks = std::vector<std::string>;

TEST(kw_table, sorted_and_perfectly_hashed) {
    // The table is used from index 1. A keyword's hash is its own index, so no two keywords
    // collide, and kw_lookup gives 0 for a word that is none.
    for (int p = 1; p <= kw_count; p++) {
        EXPECT_EQ(kw_hash(kw_table[p].text), p) << kw_table[p].text;
        EXPECT_EQ(kw_lookup(kw_table[p].text), kw_table[p].code);
        if (p > 1) {
            EXPECT_LT(kw_table[p - 1].text, kw_table[p].text);
        }
    }
    EXPECT_EQ(kw_lookup(""), 0);
    EXPECT_EQ(kw_lookup("classes"), 0);
    EXPECT_EQ(kw_lookup("double"), K_REAL);
    EXPECT_EQ(kw_lookup("pointer"), K_POINTER);
}

TEST(kw_table, operator_names_in_table_order) {
    parse_env env;
    kw_init_operator_names();
    EXPECT_EQ(nm_text(prefix_names[T_MINUS]), "_p-");
    EXPECT_EQ(nm_text(infix_names[T_LE]), "_i<=");
    EXPECT_EQ(nm_text(infix_names[T_MOD]), "_imod");
    EXPECT_EQ(nm_text(infix_names[T_OR_ELSE]), "_ior else");
    EXPECT_EQ(nm_text(infix_names[T_AND_THEN]), "_iand then");
    // The first prefix name comes first, right after the names nm_init interned.
    EXPECT_EQ(nm_feature_id("_p!"), 8193);
    // The first infix name lies kw_count numbers after the first prefix name, which leaves room
    // for one prefix name per table entry before it.
    EXPECT_EQ(nm_feature_id("_i!"), 8193 + kw_count);
}

TEST(lexer, words_keywords_and_operators) {
    EXPECT_EQ(lex_all("ab_C1 Class CLASS DOUBLE").tokens,
              (toks{"102:ab_c1", "31:class", "31:class", "68:double"}));
    // The semicolon at the end yields no token: the expected list stops at the comma.
    EXPECT_EQ(lex_all("a:=b ?= c /= d // e \\\\ f -> g .. h !! i << >> [ ] { } ( ) , ;").tokens,
              (toks{"102:a",   "14::=", "102:b", "20:?=", "102:c", "12:/=", "102:d", "11://", "102:e",
                    "21:\\\\", "102:f", "7:->",  "102:g", "9:..",  "102:h", "1:!!",  "102:i", "87:<<",
                    "88:>>",   "91:[",  "92:]",  "93:{",  "94:}",  "89:(",  "90:)",  "100:,"}));
    // A free operator runs on to the next blank, parentheses and letters included, so #+(b) is one
    // token.
    EXPECT_EQ(lex_all("#+ b #+(b) @x").tokens, (toks{"110:#+", "102:b", "110:#+(b)", "110:@x"}));
}

TEST(lexer, numbers) {
    // Number texts are stored in one form: underscores and the plus of an exponent go, and missing
    // digits beside the point become 0, so .5 gives 0.5 and 2.e3 gives 2.0e3.
    EXPECT_EQ(lex_all("1_000 .5 5. 2.e3 1.5E+3 1.5e-2 7").tokens,
              (toks{"103:1000:55", "103:0.5:68", "103:5.0:68", "103:2.0e3:68", "103:1.5e3:68",
                    "103:1.5e-2:68", "103:7:55"}));
    // What follows the point decides: a second point or a name leaves 1 an integer, while the e3
    // above was taken as an exponent.
    EXPECT_EQ(lex_all("1..5").tokens, (toks{"103:1:55", "9:..", "103:5:55"}));
    EXPECT_EQ(lex_all("1.x").tokens, (toks{"103:1:55", "8:.", "102:x"}));
    EXPECT_EQ(lex_all("10b 1B").tokens, (toks{"103:10:27", "103:1:27"}));
    EXPECT_EQ(lex_all("5.\r\n").tokens, (toks{"103:5.0:68"}));
}

TEST(lexer, character_and_string_constants) {
    EXPECT_EQ(lex_all("'a' '%/65/' '%N' '%''").tokens,
              (toks{"103:a:29", "103:A:29", "103:\n:29", "103:':29"}));
    EXPECT_EQ(lex_all("\"a%\"b%%\" \"\"").tokens, (toks{"103:a\"b%:77", "103::77"}));
    // A continued string: the next line starts with "%"; newlines are counted.
    lexed c = lex_all("\"ab%\n   %cd\" x");
    EXPECT_EQ(c.tokens, (toks{"103:abcd:77", "102:x"}));
    EXPECT_EQ(lex_all("\"ab%\r\n  %cd\"").tokens, (toks{"103:abcd:77"}));
    // "%U" is kept inside the text, which carries its length.
    lexed nul = lex_all("\"a%Ub\"");
    ASSERT_EQ(nul.tokens.size(), 1u);
    // The length 10 counts 4 for the code and colon, 3 for a, NUL and b, and 3 for the kind;
    // without it the constructor would stop at the NUL.
    EXPECT_EQ(nul.tokens[0], std::string("103:a\0b:77", 10));
}

TEST(lexer, comments_lines_and_end_of_input) {
    parse_env env;
    lex_start("a -- note\r\n  b\n\n c -- last");
    EXPECT_EQ(lex.cur.line, 1);
    EXPECT_EQ(lex.look.line, 2);
    EXPECT_EQ(lex.look2.line, 4);
    lex_next();
    lex_next();
    EXPECT_EQ(lex.look.code, T_EOF);
    for (int i = 0; i < 5; i++) lex_next();
    EXPECT_EQ(lex.cur.code, T_EOF);
}

TEST(lexer, limits_are_checked_before_storing) {
    EXPECT_EQ(lex_all(std::string(63, 'a')).tokens.size(), 1u);
    EXPECT_EQ(lex_all(std::string(64, 'a')).error, 129);
    EXPECT_EQ(lex_all(std::string(10000, 'a')).error, 129);
    EXPECT_EQ(lex_all("\"" + std::string(255, 's') + "\"").tokens.size(), 1u);
    EXPECT_EQ(lex_all("\"" + std::string(256, 's') + "\"").error, 152);
    EXPECT_EQ(lex_all("\"" + std::string(5000, 's') + "\"").error, 152);
    EXPECT_EQ(lex_all(std::string(63, '1')).tokens.size(), 1u);
    EXPECT_EQ(lex_all(std::string(64, '1')).error, 144);
    // The limit is on the whole constant: 63 digits pass alone but not with .5 after them.
    EXPECT_EQ(lex_all(std::string(63, '1') + ".5").error, 144);
    EXPECT_EQ(lex_all("#" + std::string(62, '+')).tokens.size(), 1u);
    EXPECT_EQ(lex_all("#" + std::string(63, '+')).error, 129);
}

TEST(lexer, faults_give_their_message_and_line) {
    struct {
        const char *text;
        int message, line;
    } cases[] = {
            {"12b", 130, 1},        {"1.0b", 130, 1},       {"'ab'", 131, 1},
            {"'%n'", 131, 1},       {"'%/256/'", 131, 1},   {"'%/99999999999999/'", 131, 1},
            {"'%/6'", 131, 1},      {"'%/x/'", 131, 1},     {"\n'\t'", 191, 2},
            {"'", 191, 1},          {"\"ab\ncd\"", 133, 1}, {"\"abc", 133, 1},
            {"\"a%\n x\"", 192, 2}, {"\"a%\n", 192, 2},     {"\n\n~", 157, 3},
            {"`", 157, 1},          {"\\ x", 157, 1},       {"? x", 157, 1},
            {"%", 157, 1},          {"\x80", 157, 1},       {"\xff", 157, 1},
            {"_a", 157, 1},
    };
    for (auto &c : cases) {
        lexed l = lex_all(c.text);
        EXPECT_EQ(l.error, c.message) << c.text;
        EXPECT_EQ(l.error_line, c.line) << c.text;
    }
}

TEST(lexer, high_bytes_are_neither_blanks_nor_letters) {
    // A byte above 127 inside a word ends it, and is then an unknown symbol.
    EXPECT_EQ(lex_all("ab\xe9").error, 157);
    // In a character or string constant it is an ordinary character.
    EXPECT_EQ(lex_all("'\xe9'").tokens, (toks{"103:\xe9:29"}));
    EXPECT_EQ(lex_all("#\xe9").tokens, (toks{"110:#\xe9"}));
}

TEST(lexer, text_ends_at_its_length) {
    EXPECT_EQ(lex_all("a").tokens, (toks{"102:a"}));
    EXPECT_EQ(lex_all("").tokens, (toks{}));
    // Input that ends right after the % counts as a bad escape (131), not as an open string (133).
    EXPECT_EQ(lex_all("\"%").error, 131);
}

// A NUL byte before the end is a byte of the text: skipped in a comment, and elsewhere the
// fault of the token it stands in, reported at its line.
TEST(lexer, a_nul_byte_never_ends_the_text) {
    using namespace std::string_literals;
    // The s suffix makes a std::string of the literal's full length; a plain character pointer
    // would lose the text from the NUL on.
    EXPECT_EQ(lex_all("a -- x\0y\nb"s).tokens, (toks{"102:a", "102:b"}));
    EXPECT_EQ(lex_all("a --\0"s).tokens, (toks{"102:a"}));
    struct {
        std::string text;
        int message, line;
    } cases[] = {
            {"a\0b"s, 157, 1},     {"a\n\n\0\nb"s, 157, 3}, {"\0"s, 157, 1},           {"#+\0"s, 157, 1},
            {"\"a\0b\""s, 133, 1}, {"\n'\0'"s, 191, 2},     {"\"a%\n\0%b\""s, 192, 2}, {"'%\0'"s, 131, 1},
    };
    for (auto &c : cases) {
        lexed l = lex_all(c.text);
        EXPECT_EQ(l.error, c.message) << testing::PrintToString(c.text);
        EXPECT_EQ(l.error_line, c.line) << testing::PrintToString(c.text);
    }
}

}  // namespace
