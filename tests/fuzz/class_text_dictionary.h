// The words of class texts that the mutation driver inserts into the texts of the
// targets fed class texts: keywords, symbols, literals and bytes that no class text holds.
#pragma once

#include <string>
#include <vector>

namespace fuzz {

// Supplies the words that fuzz::run hands to mutate, which draws one entry at a time, each with
// equal chance, and inserts it at a random offset. The blank that ends a keyword keeps it apart
// from the text that follows, while symbols have none and may join their neighbours: ":" put
// before "=" reads as ":=". The list is built anew on each call, so callers hold it for the whole
// run.
inline std::vector<std::string> class_text_dictionary() {
    // The last entry, "\0", arrives as an empty string, since the conversion stops at the NUL;
    // mutate turns an empty word back into one NUL byte, so keep that pair together.
    return {
            "class ",    "x ",        "end ",
            "feature ",  "is ",       "do ",
            "if ",       "then ",     "else ",
            "elseif ",   "from ",     "until ",
            "loop ",     "inspect ",  "when ",
            "..",        "check ",    "debug ",
            "require ",  "ensure ",   "old ",
            "rescue ",   "retry ",    "local ",
            "deferred ", "external ", "once ",
            "inherit ",  "rename ",   "as ",
            "export ",   "redefine ", "undefine ",
            "select ",   "creation ", "infix ",
            "prefix ",   "frozen ",   "unique ",
            "like ",     "expanded ", "BIT ",
            "[G]",       "[",         "]",
            "(",         ")",         "<<",
            ">>",        "{",         "}",
            ":=",        "?=",        "!!",
            "!",         ":",         ",",
            ";",         ".",         "$",
            "+",         "-",         "*",
            "/",         "//",        "\\\\",
            "^",         "=",         "/=",
            "<",         ">",         "#+",
            "&",         "@",         "|",
            "\"",        "'",         "%",
            "%/65/",     "%U",        "%\n%",
            "--",        "\n",        "\r\n",
            "1",         "1.5",       "10b",
            "'a'",       "\"s\"",     "Result",
            "Current",   "not ",      "and then ",
            "or else ",  "implies ",  "strip ",
            "true ",     "INTEGER ",  "ARRAY [INTEGER] ",
            "indexing ", "obsolete ", "invariant ",
            "variant ",  "\xff",      "\0",
    };
}

}  // namespace fuzz
