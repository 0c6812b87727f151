/*
 * Makes one random change to a class text in place and returns a sentence saying what changed and
 * on which line. The text is first cut into tokens that hold offsets, then a random draw chooses
 * among kinds of edit that replace, insert, delete, copy or swap tokens or whole lines. An edit
 * that finds nothing to work on leaves the text alone and another is drawn. Each successful edit
 * returns at once, because the offsets describe the text as it was before the change. All
 * randomness comes from the caller's generator.
 */
#include "mutants.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <vector>

namespace mutation {

namespace {

// A piece of the text by offset and length, not a copy, so it is valid only until the text changes
// at or before it. Keywords get the kind name, like any other word that is not all capitals.
struct token {
    size_t at, length;
    enum kind_t { name, class_name, number, text, other } kind;
};

// Scans left to right and returns tokens in text order without overlap; case 7 relies on that
// order. White space and "--" comments give no token, so the token edits never pick a word inside
// a comment.
std::vector<token> tokens_of(const std::string &t) {
    std::vector<token> tokens;
    size_t i = 0;
    auto word = [](unsigned char c) { return std::isalnum(c) || c == '_'; };
    while (i < t.size()) {
        unsigned char c = t[i];
        if (std::isspace(c)) {
            i++;
        } else if (c == '-' && i + 1 < t.size() && t[i + 1] == '-') {
            while (i < t.size() && t[i] != '\n') i++;
        } else if (std::isdigit(c)) {
            // Letters, underscores and dots belong to the number: "1.5e400" and "1..5" are one
            // token each, but "1.5e-3" gives "1.5e", "-" and "3".
            size_t s = i;
            while (i < t.size() && (word(t[i]) || t[i] == '.')) i++;
            tokens.push_back({s, i - s, token::number});
        } else if (word(c)) {
            size_t s = i;
            // Only a lower-case letter clears this, so INTEGER_REF and a lone G count as class
            // names, while Result does not. A leading underscore also makes the word a plain name.
            bool upper = true;
            while (i < t.size() && word(t[i])) upper = upper && !std::islower(static_cast<unsigned char>(t[i])), i++;
            tokens.push_back({s, i - s, upper && std::isupper(c) ? token::class_name : token::name});
        } else if (c == '"' || c == '\'') {
            // A percent sign takes the next character with it, so an escaped quote does not end
            // the token. A line end does, which keeps an unclosed quote from swallowing the rest
            // of the text.
            size_t s = i++;
            while (i < t.size() && t[i] != c && t[i] != '\n') i += t[i] == '%' ? 2 : 1;
            // Takes in the closing quote or the line end. The bound matters when the text ends
            // first: in a three-byte text of quote, a, percent, i reaches 4 and is brought back to
            // 3.
            i = std::min(i + 1, t.size());
            tokens.push_back({s, i - s, token::text});
        } else {
            size_t s = i++;
            static const std::string_view pairs[] = {":=", "?=", "/=", "<=", ">=", "//", "\\\\", "->", "<<", ">>", "..", "!!"};
            // All the pairs are two characters long, so at most one matches and their order is
            // free.
            for (auto p : pairs)
                if (t.compare(s, p.size(), p) == 0) i = s + p.size();
            tokens.push_back({s, i - s, token::other});
        }
    }
    return tokens;
}

// Whole types stand here beside plain names, so generics already in the text remain after the new
// ones: ARRAY in "ARRAY [STRING]" may become "LIST [STRING] [STRING]".
const char *class_names[] = {"INTEGER", "REAL", "DOUBLE", "CHARACTER", "BOOLEAN", "STRING", "ANY", "NONE",
                             "GENERAL", "POINTER", "COMPARABLE", "NUMERIC", "HASHABLE", "INTEGER_REF", "REAL_REF",
                             "ARRAY [INTEGER]", "ARRAY [STRING]", "ARRAY [INTEGER, INTEGER]", "ARRAY",
                             "BIT 8", "BIT 0", "BIT_N", "ZOR_SPEC", "LIST [STRING]", "HASH_TABLE [STRING, INTEGER]",
                             "SORTED_LIST [INTEGER]", "expanded STRING", "like Current", "like item", "G", "H",
                             "PLATFORM", "BASIC_IO", "FILE", "TEXTFILE", "EXCEPTION", "X_UNKNOWN"};
const char *numbers[] = {"0", "-1", "2147483647", "2147483648", "-2147483648", "99999999999", "1.5e400", "0.0",
                         "1e-400", "0101b", "000000000000000000000000000000000000000007", "3.", ".5", "1_000"};
// Inserting "-- " turns the rest of its line into a comment.
const char *snippets[] = {"Result", "Current", "Void", "old ", "!!", "!", ":=", "?=", "=", "/=", "like Current",
                          "expanded ", "deferred ", "frozen ", "once ", "retry", "strip ()", "$", "$f", "(", ")",
                          "[", "]", ",", ";", ".", "end ", "do ", "is ", "require ", "ensure ", "local ",
                          "rescue ", "inherit ", "feature ", "creation ", "redefine ", "rename ", "select ",
                          "undefine ", "export ", "infix \"+\" ", "prefix \"-\" ", "<< 1, 2 >>", "<< >>",
                          "check end ", "debug end ", "if True then end ", "from until True loop end ",
                          "inspect 1 when 1 then end ", "unique ", "obsolete \"x\" ", "external \"C\" ",
                          "%N", "\"\"", "'a'", "' '", "-- ", "and then ", "or else ", "implies ", "xor ",
                          "not ", "@", "#", "&", "^", "\\\\", "//", "Precursor", "all", "{NONE}", "{ANY} "};
const char *operators[] = {"+", "-", "*", "/", "//", "\\\\", "^", "=", "/=", "<", ">", "<=", ">=", "and",
                           "or", "xor", "implies", "and then", "or else", ":=", "?=", "."};

size_t line_of(const std::string &t, size_t at) { return 1 + std::count(t.begin(), t.begin() + std::min(at, t.size()), '\n'); }

}  // namespace

// Ends for any text with a token, since cases 4, 5, 6 and 9 need no more than that; a text of only
// blanks and comments gets a word appended instead.
std::string mutate(std::string &t, std::mt19937_64 &random) {
    std::vector<token> tokens = tokens_of(t);
    auto pick = [&](size_t n) { return n ? static_cast<size_t>(random() % n) : 0; };
    if (tokens.empty()) {
        t += "class";
        return "appended \"class\"";
    }
    // Returns indexes into tokens, hence the double lookup in the callers.
    auto of_kind = [&](token::kind_t k) {
        std::vector<size_t> found;
        for (size_t i = 0; i < tokens.size(); i++)
            if (tokens[i].kind == k) found.push_back(i);
        return found;
    };
    // The old text is copied before it is overwritten, for the report. Counting lines afterwards
    // is sound because nothing before the token has moved.
    auto replace = [&](const token &tk, const std::string &by, const char *what) {
        std::string old = t.substr(tk.at, tk.length);
        t.replace(tk.at, tk.length, by);
        return std::string(what) + " at line " + std::to_string(line_of(t, tk.at)) + ": \"" + old + "\" -> \"" + by + "\"";
    };
    for (;;) {
        switch (pick(11)) {
            case 0: {  // a class name in another's place
                auto found = of_kind(token::class_name);
                // This break leaves only the switch; the loop then draws another kind of edit.
                if (found.empty()) break;
                return replace(tokens[found[pick(found.size())]], class_names[pick(std::size(class_names))], "class name");
            }
            case 1: {  // a name of the text in another's place
                auto found = of_kind(token::name);
                // The two draws are independent, so both may hit the same name and leave the text
                // as it was.
                if (found.size() < 2) break;
                const token &other = tokens[found[pick(found.size())]];
                return replace(tokens[found[pick(found.size())]], t.substr(other.at, other.length), "name");
            }
            case 2: {  // actual generics after a class name
                auto found = of_kind(token::class_name);
                if (found.empty()) break;
                const token &tk = tokens[found[pick(found.size())]];
                const char *actuals[] = {" [INTEGER]", " [STRING]", " [STRING, INTEGER]", " [INTEGER, STRING]",
                                         " [INTEGER, INTEGER, INTEGER]", " []", " [G]", " [NONE]",
                                         " [ARRAY [INTEGER, INTEGER]]", " [expanded ANY]", " [POINTER]"};
                std::string by = t.substr(tk.at, tk.length) + actuals[pick(std::size(actuals))];
                return replace(tk, by, "actual generics");
            }
            case 3: {  // an extreme number
                auto found = of_kind(token::number);
                if (found.empty()) break;
                return replace(tokens[found[pick(found.size())]], numbers[pick(std::size(numbers))], "number");
            }
            case 4: {  // a keyword or construct inserted
                const token &tk = tokens[pick(tokens.size())];
                std::string s = std::string(" ") + snippets[pick(std::size(snippets))] + " ";
                t.insert(tk.at, s);
                return "inserted at line " + std::to_string(line_of(t, tk.at)) + ": \"" + s + "\"";
            }
            case 5: {  // a token deleted
                const token &tk = tokens[pick(tokens.size())];
                // Blanks around the token stay, but tokens that only it kept apart merge: "a.b"
                // without its dot becomes "ab".
                return replace(tk, "", "deleted");
            }
            case 6: {  // a token duplicated elsewhere
                const token &from = tokens[pick(tokens.size())], &to = tokens[pick(tokens.size())];
                std::string s = " " + t.substr(from.at, from.length) + " ";
                t.insert(to.at, s);
                return "copied to line " + std::to_string(line_of(t, to.at)) + ": \"" + s + "\"";
            }
            case 7: {  // two neighbouring tokens swapped
                if (tokens.size() < 2) break;
                size_t i = pick(tokens.size() - 1);
                const token &a = tokens[i], &b = tokens[i + 1];
                std::string sa = t.substr(a.at, a.length), sb = t.substr(b.at, b.length);
                // The later token goes first, so that a.at still holds for the second step: "x :=
                // 1" becomes "x x 1", then ":= x 1". The other way round, a length difference
                // would shift b.
                t.replace(b.at, b.length, sa);
                t.replace(a.at, a.length, sb);
                return "swapped at line " + std::to_string(line_of(t, a.at)) + ": \"" + sa + "\" \"" + sb + "\"";
            }
            case 8: {  // an operator in another's place
                auto found = of_kind(token::other);
                if (found.empty()) break;
                return replace(tokens[found[pick(found.size())]], operators[pick(std::size(operators))], "operator");
            }
            case 9: {  // a line deleted or duplicated
                // A text that ends in a newline has an empty last line here: "a\nb\n" gives starts
                // 0, 2 and 4.
                std::vector<size_t> starts{0};
                for (size_t i = 0; i < t.size(); i++)
                    if (t[i] == '\n') starts.push_back(i + 1);
                size_t k = pick(starts.size());
                size_t end = k + 1 < starts.size() ? starts[k + 1] : t.size();
                std::string line = t.substr(starts[k], end - starts[k]);
                if (random() % 2) {
                    t.erase(starts[k], end - starts[k]);
                    return "line " + std::to_string(k + 1) + " deleted";
                }
                // The copy carries its own newline, except that of an unended last line, which
                // joins the line it lands before.
                t.insert(starts[pick(starts.size())], line);
                return "line " + std::to_string(k + 1) + " copied";
            }
            case 10: {  // a manifest string or character changed
                auto found = of_kind(token::text);
                if (found.empty()) break;
                // In the second entry the percent escapes the closing quote, so by the rule of
                // tokens_of the string runs on.
                const char *texts_[] = {"\"\"", "\"%\"", "\"%/999/\"", "'%/300/'", "''", "'ab'", "\"a%N\"", "'%''", "\"%(%)\""};
                return replace(tokens[found[pick(found.size())]], texts_[pick(std::size(texts_))], "manifest text");
            }
        }
    }
}

}  // namespace mutation
