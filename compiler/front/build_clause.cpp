#include "build_clause.h"

#include "rt_bridge.h"
#include "scanner0.h"

namespace {

// Words up to the first token that is not one, each with an optional ",";
// a name with a "$" becomes its absolute form, the variable replaced.
std::vector<std::string> read_files(scanner0 &s) {
    std::vector<std::string> files;
    while (s.token() == scanner0::t_word) {
        const std::string &name = s.token_text();
        files.push_back(scanner0::has_dollar(name) ? rt_bridge::absolute_path(name) : name);
        s.advance();
        s.skip_comma();
    }
    return files;
}

}  // namespace

void make_clause::make(scanner0 &s) {
    s.advance();
    if (s.token() == scanner0::t_lparen) {
        s.advance();
        while (s.token() == scanner0::t_word) {
            options.push_back(s.token_text());
            s.advance();
            s.skip_comma();
        }
        s.expect(scanner0::t_rparen, 142);
        s.advance();
    }
    files = read_files(s);
}

void link_clause::make(scanner0 &s) {
    s.advance();
    files = read_files(s);
}

void lib_clause::make(scanner0 &s) {
    s.advance();
    files = read_files(s);
}
