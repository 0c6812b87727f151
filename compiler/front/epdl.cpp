/*
 * Expands the description into one text, reads it in a single forward scan, and touches the
 * universe only when the end token has been seen. The parse fills this object's lists in a fixed
 * order: program, root class and creation name, clusters, then the trailing clauses. Registration
 * waits until the whole text is read, because each cluster is registered against the renames
 * gathered from all of them.
 */
#include "epdl.h"


#include "console.h"
#include "err_hdl.h"
#include "mgrs.h"
#include "rt_bridge.h"
#include "text_split.h"
#include "ulc_exception.h"
#include "universe.h"

namespace {

// Folds only A to Z, so "INCLUDE" matches whatever the locale, while "includes" already fails on
// its length.
bool is_include(const std::string &word) {
    static const std::string include = "include";
    if (word.size() != include.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        char c = word[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != include[i]) return false;
    }
    return true;
}

// Each end is stripped on its own. A lone quote becomes empty at the first step, and the second
// emptiness test then keeps back() off an empty string.
std::string unquoted(std::string name) {
    if (!name.empty() && name.front() == '"') name.erase(0, 1);
    if (!name.empty() && name.back() == '"') name.pop_back();
    return name;
}

}  // namespace

std::string epdl::expand_includes(const std::string &pdl_file) {
    std::string copy;
    int line_nr = 0;
    for (const std::string &line : text_lines(rt_bridge::read_file(pdl_file))) {
        ++line_nr;
        std::vector<std::string> words = split_words(line);
        if (words.empty() || !is_include(words[0])) {
            copy += line;
            copy += '\n';
            continue;
        }
        std::string name = words.size() > 1 ? unquoted(words[1]) : std::string();
        if (!rt_bridge::has_readperm(name)) mgrs::err_hdl().include_error(name, line_nr, true);
        std::string included;
        try {
            included = rt_bridge::read_file(name);
        } catch (const ulc_exception &) {
            mgrs::err_hdl().include_error(name, line_nr, false);
            // The rethrow stops the expansion even if the report returns, so a failed read never
            // passes for an empty file.
            throw;
        }
        // Copied lines are not tested for "include" themselves, so a file that names itself cannot
        // loop.
        for (const std::string &l : text_lines(included)) {
            copy += l;
            copy += '\n';
        }
    }
    return copy;
}

std::string epdl::read_word(int keyword, int keyword_message, int word_message) {
    scanner.expect(keyword, keyword_message);
    scanner.advance();
    scanner.expect(scanner0::t_word, word_message);
    std::string word = scanner.token_text();
    scanner.advance();
    return word;
}

void epdl::make(const std::string &pdl_file, universe &u) {
    scanner.open_text(expand_includes(pdl_file));
    program_name = read_word(scanner0::t_program, 25, 26);
    root_class = read_word(scanner0::t_root, 23, 24);
    root_creation = read_word(scanner0::t_colon, 14, 16);
    parse_clusters();
    // The three clause kinds may be mixed freely; the first other token leaves the loop and must
    // be the end token.
    for (;;) {
        if (scanner.token() == scanner0::t_make) {
            make_clauses.emplace_back().make(scanner);
        } else if (scanner.token() == scanner0::t_link) {
            link_clauses.emplace_back().make(scanner);
        } else if (scanner.token() == scanner0::t_lib) {
            lib_clauses.emplace_back().make(scanner);
        } else {
            break;
        }
    }
    scanner.expect(scanner0::t_end, 18);
    register_universe(u);
}

void epdl::parse_clusters() {
    scanner.expect(scanner0::t_cluster, 15);
    scanner.advance();
    // A word here is the next cluster's directory, so the section may also hold no cluster.
    while (scanner.token() == scanner0::t_word)
        clusters.emplace_back().make(scanner, all_renames, interface, hfiles);
}

void epdl::register_universe(universe &u) {
    // Must precede the path_of tests below, which look up classes the clusters enter.
    for (cluster &c : clusters) c.register_classes(u, all_renames);
    if (!u.path_of(root_class)) mgrs::err_hdl().name_error(35, root_class, 38, 0, std::nullopt);
    u.set_root(root_class, root_creation);
    u.set_make(make_clauses);
    u.set_link(link_clauses);
    u.set_lib(lib_clauses);
    u.set_interfaces(interface);
    u.set_hfiles(hfiles);
    if (!u.path_of("any")) mgrs::err_hdl().syntax_error(39, 0, std::nullopt);
    std::string done =
            "Pass 0 done (" + std::to_string(clusters.size()) + " clusters read).               \n\n";
    console_put(done);
}
