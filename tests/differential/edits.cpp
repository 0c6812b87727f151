/*
 * Changes class texts held in memory as a map from path to text, with the place and often the form
 * of a change drawn from the caller's random generator. Edits of one declaration mostly go through
 * change_feature, those of headers and inherit clauses mostly through change_class, and whole-file
 * edits and injected invalid texts work on the map itself. An edit returns true once it has set
 * c.what and has changed c.t or listed a path in c.touched. False means that no fitting place was
 * found, but c.t may already be altered, so callers pass a copy they can drop. A sequence is
 * replayed from its seed, so the number and order of the random draws are part of the behaviour.
 */
#include "edits.h"

#include <algorithm>
#include <regex>
#include <sstream>

namespace differential {

namespace {

using lines = std::vector<std::string>;

// A last line without a newline counts like one that has it, and an empty text gives no lines. As
// join ends every line with a newline, a file taken through both may gain a final newline besides
// its edit.
lines split(const std::string &text) {
    lines out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// Inverse of split for texts that end in a newline; no lines give an empty text again.
std::string join(const lines &ls) {
    std::string out;
    for (const std::string &l : ls) out += l + "\n";
    return out;
}

// The index lies in 0 .. n - 1 and n must be at least 1: for 0 the unsigned n - 1 wraps to the
// largest size_t. Callers therefore test their lists for emptiness first.
size_t pick(std::mt19937_64 &random, size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random); }

// Three digits, 100 to 999, used both in the names of added features and classes and as the value
// of added constants.
std::string number(std::mt19937_64 &random) { return std::to_string(pick(random, 900) + 100); }

bool is_class_file(const std::string &path) { return path.ends_with(".e"); }
// Tests a prefix: rfind with position 0 can match nowhere but at the start. The driver keys
// library files as "library/..." and a program's own files by their bare names.
bool in_library(const std::string &path) { return path.rfind("library/", 0) == 0; }

// A class file: of the program three times in four, of the library otherwise.
std::string pick_file(const texts &t, std::mt19937_64 &random, bool program_only = false) {
    // Both lists fill in the iteration order of the map, so the same texts and the same generator
    // state give the same file.
    std::vector<std::string> program, library;
    for (const auto &[path, text] : t)
        if (is_class_file(path)) (in_library(path) ? library : program).push_back(path);
    // The draw is made only when both lists have files and the library is allowed; with no program
    // file the library is taken without a draw. Moving pick forward in this condition would shift
    // the later draws of a replayed sequence.
    bool from_library = !program_only && !library.empty() && (program.empty() || pick(random, 4) == 0);
    const auto &from = from_library ? library : program;
    // An empty string means that there was no candidate. Callers must test for it before indexing
    // c.t, where an unknown path would create an entry.
    return from.empty() ? "" : from[pick(random, from.size())];
}

// A feature declaration: its lines [first, last), its name, its first line.
struct feature {
    // While features() scans, last == 0 marks a declaration whose end is not found yet. A real end
    // is greater than first, so it can't be 0.
    size_t first, last;
    std::string name;
};

// Exactly one tab and then a lower-case letter. Body lines have two tabs or more and comments
// start with a dash, so neither is taken for a declaration.
bool starts_declaration(const std::string &line) {
    return line.size() > 1 && line[0] == '\t' && std::islower(static_cast<unsigned char>(line[1]));
}

// Finds declarations by layout alone, without parsing. Each declaration runs until the next one,
// until a line that starts in column zero, or to the end of the file, and in_features keeps the
// lines of inherit and creation clauses out.
std::vector<feature> features(const lines &ls) {
    std::vector<feature> out;
    bool in_features = false;
    for (size_t k = 0; k < ls.size(); k++) {
        const std::string &l = ls[k];
        // A non-comment line in column zero opens or closes a section: "feature" or "feature
        // {NONE}" turns collecting on, "end" or "invariant" turns it off. Empty lines and
        // column-zero comments change nothing.
        if (!l.empty() && l[0] != '\t' && l[0] != ' ' && l.rfind("--", 0) != 0) {
            in_features = l.rfind("feature", 0) == 0;
            // Closes the declaration still open, if there is one; one already closed keeps its end
            // because its last is no longer 0.
            if (!out.empty() && out.back().last == 0) out.back().last = k;
            continue;
        }
        if (!in_features || !starts_declaration(l)) continue;
        if (!out.empty() && out.back().last == 0) out.back().last = k;
        // Starts at the letter after the tab. For "\tcount: INTEGER" the scan stops at the colon,
        // index 6, and substr(1, 5) gives "count". Of a list such as "a, b: INTEGER" the name kept
        // is "a".
        size_t end = 1;
        while (end < l.size() && (std::isalnum(static_cast<unsigned char>(l[end])) || l[end] == '_')) end++;
        out.push_back({k, 0, l.substr(1, end - 1)});
    }
    // The last declaration is still open when no column-zero line follows it.
    if (!out.empty() && out.back().last == 0) out.back().last = ls.size();
    // Blank lines at a declaration's end belong to no declaration.
    for (feature &f : out)
        while (f.last > f.first + 1 && ls[f.last - 1].find_first_not_of(" \t") == std::string::npos) f.last--;
    return out;
}

// Picks a file and a feature of it whose first line matches; the feature's lines are handed to
// the change, which may give other lines. Tries every class file in a random order.
bool change_feature(change &c, std::mt19937_64 &random, const std::regex &head,
                    const std::function<bool(lines &, std::smatch &)> &rewrite, const std::string &what,
                    bool program_only = false) {
    // Collects the candidates first, so that the loop over c.t is over before a text is replaced.
    std::vector<std::string> files;
    for (const auto &[path, text] : c.t)
        if (is_class_file(path) && (!program_only || !in_library(path))) files.push_back(path);
    // The shuffle sets the order within each group, which the stable partition keeps. A library
    // file joins the front group one time in three, so library classes are also edited when the
    // program has a match.
    std::shuffle(files.begin(), files.end(), random);
    // The program's files first, more often than not.
    std::stable_partition(files.begin(), files.end(),
                          [&](const std::string &p) { return !in_library(p) || pick(random, 3) == 0; });
    for (const std::string &path : files) {
        // Works on a split copy: c.t[path] is assigned only after a rewrite has succeeded, so
        // files tried in vain stay byte for byte as they were.
        lines ls = split(c.t[path]);
        std::vector<feature> fs = features(ls);
        std::shuffle(fs.begin(), fs.end(), random);
        for (const feature &f : fs) {
            std::smatch m;
            // The submatches in m point into this string, so it must live unchanged until rewrite
            // returns.
            std::string first = ls[f.first];
            // regex_match needs the whole line to fit, so a head pattern describes the full first
            // line; a trailing comment or blank makes a declaration no candidate.
            if (!std::regex_match(first, m, head)) continue;
            // A separate copy of the declaration's lines: when rewrite refuses, whatever it did to
            // the block is dropped and the next feature is tried.
            lines block(ls.begin() + f.first, ls.begin() + f.last);
            if (!rewrite(block, m)) continue;
            // The block may have grown, shrunk or become empty, so it is spliced rather than
            // overwritten. The positions in fs are stale after this, which is harmless only
            // because the function returns at once.
            ls.erase(ls.begin() + f.first, ls.begin() + f.last);
            ls.insert(ls.begin() + f.first, block.begin(), block.end());
            c.t[path] = join(ls);
            c.what = what + " `" + f.name + "' in " + path;
            return true;
        }
    }
    return false;
}

// Compares whole lines, indentation included: "\t\tdo" finds the keyword of the routine body and
// not a deeper one.
bool block_has(const lines &block, const std::string &line) {
    return std::find(block.begin(), block.end(), line) != block.end();
}

// A function without arguments: the type excludes parentheses and the line must end in " is",
// which keeps constants out. The type must start with a capital, so anchored "like" types don't
// match.
const std::regex function_head(R"(\t(\w+): ([A-Z][^()]*) is)");
// Nothing may follow the type, which sets an attribute apart from a function or a constant. Group
// 2 includes the generic brackets, as in "ARRAY [INTEGER]".
const std::regex attribute_head(R"(\t(\w+): ([A-Z][A-Z_]*( \[[A-Z_, \[\]]*\])?))");
// The type is one capitalised word and something must follow "is ": this text, group 3, is the
// constant's value.
const std::regex constant_head(R"(\t(\w+): ([A-Z]+) is (.+))");
// Arguments and result are both optional. Group 2 keeps its leading " (" and closing ")", group 3
// its leading ": ", so the rewriters below strip two characters in front and, for arguments, one
// behind.
const std::regex routine_head(R"(\t(\w+)( \([^)]*\))?(: [^()]+)? is)");

// ====== Features: kind, presence, name, signature ======

bool function_to_attribute(change &c, std::mt19937_64 &random) {
    // A body with do or once is demanded, so deferred and external functions are passed over. The
    // whole block is replaced, and assertions, locals and comments go with the body.
    return change_feature(c, random, function_head, [](lines &b, std::smatch &m) {
        if (!block_has(b, "\t\tdo") && !block_has(b, "\t\tonce")) return false;
        b = {"\t" + m[1].str() + ": " + m[2].str()};
        return true;
    }, "function made an attribute:");
}

bool attribute_to_function(change &c, std::mt19937_64 &random) {
    // The new body is empty and never assigns Result. The name and the type stay, so uses that
    // read the feature are still written the same way.
    return change_feature(c, random, attribute_head, [](lines &b, std::smatch &m) {
        b = {"\t" + m[1].str() + ": " + m[2].str() + " is", "\t\tdo", "\t\tend"};
        return true;
    }, "attribute made a function:");
}

bool once_swapped(change &c, std::mt19937_64 &random, const std::string &from, const std::string &to,
                  const std::string &what) {
    // Replaces the first line that is exactly two tabs and the keyword. Without such a line the
    // function is refused and the search goes on, for example when a once function is wanted and
    // this one has do.
    return change_feature(c, random, function_head, [&](lines &b, std::smatch &) {
        auto at = std::find(b.begin(), b.end(), "\t\t" + from);
        if (at == b.end()) return false;
        *at = "\t\t" + to;
        return true;
    }, what);
}

bool function_to_once(change &c, std::mt19937_64 &random) {
    return once_swapped(c, random, "do", "once", "function made a once function:");
}

bool once_to_function(change &c, std::mt19937_64 &random) {
    return once_swapped(c, random, "once", "do", "once function made a function:");
}

// The empty string stands for "no constant of this type"; callers refuse the feature then, which
// sends change_feature on to the next one.
std::string constant_of(const std::string &type) {
    if (type == "INTEGER") return "7";
    if (type == "BOOLEAN") return "true";
    if (type == "CHARACTER") return "'k'";
    if (type == "STRING") return "\"k\"";
    return "";
}

bool attribute_to_constant(change &c, std::mt19937_64 &random) {
    // attribute_head also lets generic types through; constant_of has no value for "ARRAY
    // [INTEGER]", so such attributes are refused here.
    return change_feature(c, random, attribute_head, [](lines &b, std::smatch &m) {
        std::string value = constant_of(m[2].str());
        if (value.empty()) return false;
        b = {"\t" + m[1].str() + ": " + m[2].str() + " is " + value};
        return true;
    }, "attribute made a constant:");
}

bool constant_to_attribute(change &c, std::mt19937_64 &random) {
    return change_feature(c, random, constant_head, [](lines &b, std::smatch &m) {
        b = {"\t" + m[1].str() + ": " + m[2].str()};
        return true;
    }, "constant made an attribute:");
}

bool function_to_constant(change &c, std::mt19937_64 &random) {
    return change_feature(c, random, function_head, [](lines &b, std::smatch &m) {
        std::string value = constant_of(m[2].str());
        // Once functions are refused as well as deferred ones: the new constant replaces a do body
        // only.
        if (value.empty() || !block_has(b, "\t\tdo")) return false;
        b = {"\t" + m[1].str() + ": " + m[2].str() + " is " + value};
        return true;
    }, "function made a constant:");
}

bool constant_to_function(change &c, std::mt19937_64 &random) {
    return change_feature(c, random, constant_head, [](lines &b, std::smatch &m) {
        // The constant's value moves into the body: "\tmax: INTEGER is 10" becomes a function
        // whose only instruction is "Result := 10".
        b = {"\t" + m[1].str() + ": " + m[2].str() + " is", "\t\tdo", "\t\t\tResult := " + m[3].str(), "\t\tend"};
        return true;
    }, "constant made a function:");
}

// Puts lines after the first line of a feature clause of the file.
bool insert_in_features(change &c, const std::string &path, const lines &added) {
    // Uses the first line that starts with "feature", whatever its export list, and returns false
    // for a class without one. The path must already be in c.t, since indexing would create it.
    lines ls = split(c.t[path]);
    for (size_t k = 0; k < ls.size(); k++)
        if (ls[k].rfind("feature", 0) == 0) {
            // The blank line in front keeps the added text apart from the clause's header.
            // Inserting at k + 1 is valid even when the header is the last line.
            lines with = added;
            with.insert(with.begin(), "");
            ls.insert(ls.begin() + k + 1, with.begin(), with.end());
            c.t[path] = join(ls);
            return true;
        }
    return false;
}

bool feature_added(change &c, std::mt19937_64 &random) {
    std::string path = pick_file(c.t, random);
    // Drawn before the path is tested, so a failed attempt uses up this draw too.
    std::string n = number(random);
    std::vector<lines> kinds{{"\tzq_f" + n + ": INTEGER is", "\t\tdo", "\t\t\tResult := " + n, "\t\tend"},
                             {"\tzq_a" + n + ": STRING"},
                             {"\tzq_p" + n + " (x: INTEGER) is", "\t\tdo", "\t\tend"},
                             {"\tzq_c" + n + ": INTEGER is " + n}};
    // The empty path is tested first: insert_in_features would otherwise make an entry for it. One
    // of the four forms is drawn: function, attribute, procedure or constant, with the same number
    // in its name.
    if (path.empty() || !insert_in_features(c, path, kinds[pick(random, kinds.size())])) return false;
    c.what = "feature zq_*" + n + " added in " + path;
    return true;
}

bool feature_removed(change &c, std::mt19937_64 &random) {
    // The pattern fits any declaration line. An empty block makes change_feature insert nothing,
    // so the declaration vanishes while its uses in this and other classes remain.
    return change_feature(c, random, std::regex(R"(\t\w.*)"), [](lines &b, std::smatch &) {
        b.clear();
        return true;
    }, "feature removed:");
}

bool feature_declared_twice(change &c, std::mt19937_64 &random) {
    return change_feature(c, random, std::regex(R"(\t\w.*)"), [](lines &b, std::smatch &) {
        // The doubled block is built in a second vector, because inserting a vector's own range
        // into itself is undefined.
        lines twice = b;
        twice.push_back("");
        twice.insert(twice.end(), b.begin(), b.end());
        b = twice;
        return true;
    }, "feature declared twice:");
}

std::string renamed_name(const std::string &name) { return name + "_zq"; }

bool feature_renamed(change &c, std::mt19937_64 &random) {
    // Rewrites the first line only: calls, redefine clauses and the like keep the old name. Of
    // several names declared together the first is renamed.
    return change_feature(c, random, std::regex(R"(\t(\w+)(.*))"), [](lines &b, std::smatch &m) {
        b[0] = "\t" + renamed_name(m[1].str()) + m[2].str();
        return true;
    }, "feature renamed at its declaration:");
}

// A feature of the program renamed in every text of the program: its declaration and its uses.
bool feature_renamed_everywhere(change &c, std::mt19937_64 &random) {
    std::string name;
    // change_feature serves only to pick here: the lambda hands the block back as it was and notes
    // the name. Refusing "make" sends the search on to another feature.
    bool found = change_feature(c, random, std::regex(R"(\t(\w+)(.*))"), [&](lines &, std::smatch &m) {
        name = m[1].str();
        return name != "make";
    }, "feature renamed everywhere:", true);
    if (!found) return false;
    // The word boundaries keep longer names whole: for "item", neither "items" nor "item_count"
    // matches, as the underscore is a word character. The name holds only word characters, so it
    // needs no escaping. The same word in strings, comments and unrelated classes is replaced too;
    // descriptions and library texts are not.
    std::regex word("\\b" + name + "\\b");
    for (auto &[path, text] : c.t)
        if (is_class_file(path) && !in_library(path)) text = std::regex_replace(text, word, renamed_name(name));
    return true;
}

bool argument_added(change &c, std::mt19937_64 &random) {
    return change_feature(c, random, routine_head, [](lines &b, std::smatch &m) {
        // From " (a: INTEGER)", 13 characters long, substr(2, 10) takes "a: INTEGER", giving " (a:
        // INTEGER; zq_x: INTEGER)". Existing calls keep passing the old number of arguments.
        std::string args = m[2].matched ? " (" + m[2].str().substr(2, m[2].length() - 3) + "; zq_x: INTEGER)"
                                        : " (zq_x: INTEGER)";
        b[0] = "\t" + m[1].str() + args + m[3].str() + " is";
        return true;
    }, "argument added:");
}

bool argument_removed(change &c, std::mt19937_64 &random) {
    return change_feature(c, random, routine_head, [](lines &b, std::smatch &m) {
        if (!m[2].matched) return false;
        std::string args = m[2].str().substr(2, m[2].length() - 3);
        // Everything from the last separator on is cut: "a: INTEGER; b: STRING" becomes "a:
        // INTEGER". Without a separator there was one argument, and the parentheses go as well.
        size_t cut = args.find_last_of(";,");
        b[0] = "\t" + m[1].str() + (cut == std::string::npos ? "" : " (" + args.substr(0, cut) + ")") + m[3].str() +
               " is";
        return true;
    }, "argument removed:");
}

bool result_type_changed(change &c, std::mt19937_64 &random) {
    static const std::vector<std::pair<std::string, std::string>> swaps{
            {"INTEGER", "BOOLEAN"}, {"BOOLEAN", "INTEGER"}, {"STRING", "ANY"}, {"CHARACTER", "INTEGER"}};
    return change_feature(c, random, routine_head, [](lines &b, std::smatch &m) {
        // Procedures have no group 3 and are refused.
        if (!m[3].matched) return false;
        // Drops the leading ": ". The rest must equal a listed type exactly, so generic and
        // anchored results are left alone; the body keeps assigning values of the old type.
        std::string type = m[3].str().substr(2);
        for (const auto &[from, to] : swaps)
            if (type == from) {
                b[0] = "\t" + m[1].str() + m[2].str() + ": " + to + " is";
                return true;
            }
        return false;
    }, "result type changed:");
}

bool result_anchored(change &c, std::mt19937_64 &random) {
    return change_feature(c, random, routine_head, [](lines &b, std::smatch &m) {
        // A result that is already anchored is refused, so that a successful edit does change the
        // text.
        if (!m[3].matched || m[3].str().find("like") != std::string::npos) return false;
        b[0] = "\t" + m[1].str() + m[2].str() + ": like Current is";
        return true;
    }, "result type made `like Current':");
}

bool generic_argument_changed(change &c, std::mt19937_64 &random) {
    // The greedy second group reaches for the last bracket that holds a single capitalised name.
    // In "LIST [ARRAY [STRING]]" this is the inner one, while "[INTEGER, STRING]" has a comma and
    // doesn't match.
    return change_feature(c, random, std::regex(R"(\t(\w+)(.*) \[([A-Z_]+)\](.*))"), [](lines &b, std::smatch &m) {
        // INTEGER becomes STRING and any other actual parameter becomes INTEGER, so the new text
        // differs from the old.
        std::string actual = m[3].str() == "INTEGER" ? "STRING" : "INTEGER";
        b[0] = "\t" + m[1].str() + m[2].str() + " [" + actual + "]" + m[4].str();
        return true;
    }, "actual generic parameter changed:");
}

// ====== Classes: parents and adaptation ======

// The class header line and the lines of its inherit clause, if any.
struct class_layout {
    // npos means absent. With an inherit clause, inherit_end is the first non-blank line after it
    // that does not start with a tab, or npos if the clause runs to the end of the file.
    size_t header = std::string::npos, inherit = std::string::npos, inherit_end = std::string::npos;
};

class_layout layout(const lines &ls) {
    class_layout l;
    for (size_t k = 0; k < ls.size(); k++) {
        const std::string &s = ls[k];
        // Only the first matching line is the header; a later line that starts alike is ignored
        // because header is set by then.
        if (l.header == std::string::npos &&
            (s.rfind("class ", 0) == 0 || s.rfind("deferred class ", 0) == 0 || s.rfind("expanded class ", 0) == 0))
            l.header = k;
        else if (s == "inherit")
            l.inherit = k;
        else if (l.inherit != std::string::npos && l.inherit_end == std::string::npos && !s.empty() && s[0] != '\t')
            l.inherit_end = k;
    }
    return l;
}

// Applies the change to a class file of the program, or of the library when `library` allows.
bool change_class(change &c, std::mt19937_64 &random, const std::function<bool(lines &, const class_layout &)> &f,
                  const std::string &what, bool library = true) {
    std::vector<std::string> files;
    for (const auto &[path, text] : c.t)
        if (is_class_file(path) && (library || !in_library(path))) files.push_back(path);
    // The same order as in change_feature: shuffled, with library files let into the front group
    // one time in three.
    std::shuffle(files.begin(), files.end(), random);
    std::stable_partition(files.begin(), files.end(),
                          [&](const std::string &p) { return !in_library(p) || pick(random, 3) == 0; });
    for (const std::string &path : files) {
        // The callback edits this copy. It may change the lines and still return false, as vgcp
        // does, and nothing of that reaches c.t.
        lines ls = split(c.t[path]);
        class_layout l = layout(ls);
        if (l.header == std::string::npos || !f(ls, l)) continue;
        c.t[path] = join(ls);
        c.what = what + " in " + path;
        return true;
    }
    return false;
}

const std::vector<std::string> parents{"COMPARABLE", "PART_COMPARABLE", "ANY", "HASHABLE", "NUMERIC"};

bool parent_added(change &c, std::mt19937_64 &random) {
    // Drawn once, before the search, because the description is built from it and every class
    // tried must get the same parent.
    std::string parent = parents[pick(random, parents.size())];
    return change_class(c, random, [&](lines &ls, const class_layout &l) {
        // In an existing clause the new parent goes first and ends in a semicolon, which separates
        // it from the parent after it. Otherwise a clause of its own is opened under the header.
        if (l.inherit != std::string::npos) {
            ls.insert(ls.begin() + l.inherit + 1, {"\t" + parent + ";"});
        } else {
            ls.insert(ls.begin() + l.header + 1, {"", "inherit", "\t" + parent});
        }
        return true;
    }, "parent " + parent + " added");
}

bool parent_removed(change &c, std::mt19937_64 &random) {
    return change_class(c, random, [&](lines &ls, const class_layout &l) {
        if (l.inherit == std::string::npos) return false;
        size_t end = l.inherit_end == std::string::npos ? ls.size() : l.inherit_end;
        std::vector<size_t> starts;
        // One tab and a capital begin a parent; the lines with two or more tabs after it are its
        // adaptation clauses.
        for (size_t k = l.inherit + 1; k < end; k++)
            if (ls[k].size() > 1 && ls[k][0] == '\t' && std::isupper(static_cast<unsigned char>(ls[k][1])))
                starts.push_back(k);
        if (starts.empty()) return false;
        size_t which = pick(random, starts.size());
        size_t from = starts[which], to = which + 1 < starts.size() ? starts[which + 1] : end;
        while (to > from + 1 && ls[to - 1].empty()) to--;
        // The erased lines all lie below the inherit line, so l.inherit is still a valid index for
        // the erase that may follow.
        ls.erase(ls.begin() + from, ls.begin() + to);
        // Without a parent left, the clause goes.
        if (starts.size() == 1) ls.erase(ls.begin() + l.inherit);
        return true;
    }, "a parent removed");
}

// A clause line of an inherit clause ("\t\trename") and its entries: one deleted.
bool adaptation_line_removed(change &c, std::mt19937_64 &random, const std::string &clause) {
    return change_class(c, random, [&](lines &ls, const class_layout &l) {
        if (l.inherit == std::string::npos) return false;
        // With inherit_end at npos the bound on k always holds, and k + 1 < ls.size() alone ends
        // the loop.
        for (size_t k = l.inherit; k + 1 < ls.size() && k < l.inherit_end; k++)
            if (ls[k] == "\t\t" + clause && ls[k + 1].rfind("\t\t\t", 0) == 0) {
                // Takes the first entry of the first such clause. Of "a as b," and "c as d" the
                // first goes, which leaves a well-formed list.
                ls.erase(ls.begin() + k + 1);
                // When no three-tab line follows any more, the entry was the last one and its
                // keyword is removed too, so that no empty clause stays.
                if (k + 1 < ls.size() && ls[k + 1].rfind("\t\t\t", 0) != 0) ls.erase(ls.begin() + k);
                return true;
            }
        return false;
    }, "a line of a " + clause + " clause removed");
}

bool rename_removed(change &c, std::mt19937_64 &random) { return adaptation_line_removed(c, random, "rename"); }
bool redefine_removed(change &c, std::mt19937_64 &random) { return adaptation_line_removed(c, random, "redefine"); }
bool undefine_removed(change &c, std::mt19937_64 &random) { return adaptation_line_removed(c, random, "undefine"); }
bool select_removed(change &c, std::mt19937_64 &random) { return adaptation_line_removed(c, random, "select"); }

// A parent without adaptation clauses gets one.
bool adaptation_added(change &c, std::mt19937_64 &random, const lines &clause, const std::string &what) {
    return change_class(c, random, [&](lines &ls, const class_layout &l) {
        if (l.inherit == std::string::npos) return false;
        size_t end = l.inherit_end == std::string::npos ? ls.size() : l.inherit_end;
        for (size_t k = l.inherit + 1; k < end; k++) {
            // A copy, since ls[k] may lose its semicolon below.
            std::string s = ls[k];
            if (s.size() < 2 || s[0] != '\t' || !std::isupper(static_cast<unsigned char>(s[1]))) continue;
            // A two-tab line underneath means that the parent already has adaptation clauses; a
            // second block would not fit the syntax.
            if (k + 1 < end && ls[k + 1].rfind("\t\t", 0) == 0) continue;
            // The separator has to follow the whole parent part, so it moves: "\tANY;" becomes
            // "\tANY", the clause and then "\t\tend;".
            bool semicolon = s.back() == ';';
            if (semicolon) ls[k].pop_back();
            lines add = clause;
            add.push_back(semicolon ? "\t\tend;" : "\t\tend");
            ls.insert(ls.begin() + k + 1, add.begin(), add.end());
            return true;
        }
        return false;
    }, what);
}

// This edit and the three below it name `out' without checking that the parent or the class has it
// in a fitting form. The result may be accepted or refused, and the driver compares both runs
// either way.
bool rename_added(change &c, std::mt19937_64 &random) {
    return adaptation_added(c, random, {"\t\trename", "\t\t\tout as zq_out"}, "rename clause added");
}
bool redefine_added(change &c, std::mt19937_64 &random) {
    return adaptation_added(c, random, {"\t\tredefine", "\t\t\tout"}, "redefine clause added");
}
bool undefine_added(change &c, std::mt19937_64 &random) {
    return adaptation_added(c, random, {"\t\tundefine", "\t\t\tout"}, "undefine clause added");
}
bool select_added(change &c, std::mt19937_64 &random) {
    return adaptation_added(c, random, {"\t\tselect", "\t\t\tout"}, "select clause added");
}

// ====== Export, creation, status, generics ======

bool export_changed(change &c, std::mt19937_64 &random) {
    return change_class(c, random, [&](lines &ls, const class_layout &) {
        std::vector<size_t> at;
        for (size_t k = 0; k < ls.size(); k++)
            if (ls[k].rfind("feature", 0) == 0) at.push_back(k);
        if (at.empty()) return false;
        std::string &line = ls[at[pick(random, at.size())]];
        // A plain clause becomes {NONE}; a clause with any export list becomes plain, so repeating
        // the edit on a {NONE} clause undoes it.
        line = line == "feature" ? "feature {NONE}" : "feature";
        return true;
    }, "export of a feature clause changed");
}

bool creation_changed(change &c, std::mt19937_64 &random) {
    // Drawn outside the callback, as the description depends on it and must hold for whichever
    // class is changed.
    bool add = pick(random, 2) == 0;
    return change_class(c, random, [&](lines &ls, const class_layout &l) {
        for (size_t k = 0; k < ls.size(); k++)
            if (ls[k] == "creation" && k + 1 < ls.size()) {
                if (add) {
                    ls[k + 1] += ", is_equal";
                } else {
                    // Cuts the last name: "\tmake, set" becomes "\tmake". With a single name there
                    // is no comma, and the keyword goes together with its line.
                    size_t comma = ls[k + 1].find_last_of(',');
                    if (comma == std::string::npos) ls.erase(ls.begin() + k, ls.begin() + k + 2);
                    else ls[k + 1].resize(comma);
                }
                return true;
            }
        // No creation clause was found. Shortening has nothing to do, so the next class is tried;
        // adding opens a clause for make_zq, which is not declared here.
        if (!add) return false;
        ls.insert(ls.begin() + l.header + 1, {"", "creation", "\tmake_zq"});
        return true;
    }, add ? "creation clause given a feature" : "creation clause shortened");
}

bool status_changed(change &c, std::mt19937_64 &random, const std::string &status) {
    return change_class(c, random, [&](lines &ls, const class_layout &l) {
        std::string &h = ls[l.header];
        // Switches the status off or on: "deferred class A" becomes "class A" and back. A header
        // with the other status word matches neither case and is refused, so a class never gets
        // both.
        if (h.rfind(status + " ", 0) == 0) h = h.substr(status.size() + 1);
        else if (h.rfind("class ", 0) == 0) h = status + " " + h;
        else return false;
        return true;
    }, status + " status changed");
}

bool expanded_changed(change &c, std::mt19937_64 &random) { return status_changed(c, random, "expanded"); }
bool deferred_changed(change &c, std::mt19937_64 &random) { return status_changed(c, random, "deferred"); }

bool generics_changed(change &c, std::mt19937_64 &random) {
    // Of the three values 0 adds a parameter and the other two change the constraint, which makes
    // the latter twice as likely.
    size_t way = pick(random, 3);
    return change_class(c, random, [&](lines &ls, const class_layout &l) {
        std::string &h = ls[l.header];
        size_t open = h.find('[');
        if (open == std::string::npos) {
            // A class without formals has no constraint to change, so only way 0 applies to it.
            if (way != 0) return false;
            h += " [ZQ_G]";
            return true;
        }
        size_t close = h.rfind(']');
        std::string formals = h.substr(open + 1, close - open - 1);
        // Way 0 turns "G" into "G, ZQ_G". Otherwise "G -> COMPARABLE" becomes "G", and an
        // unconstrained "G, H" becomes "G -> COMPARABLE, H". For a lone "G" the search gives npos:
        // the first substr then takes all of it, and std::min keeps the second start within the
        // string.
        if (way == 0) formals += ", ZQ_G";
        else if (formals.find("->") != std::string::npos) formals = formals.substr(0, formals.find(" ->"));
        else formals = formals.substr(0, formals.find_first_of(",]")) + " -> COMPARABLE" +
                       formals.substr(std::min(formals.size(), formals.find_first_of(",]")));
        h = h.substr(0, open + 1) + formals + h.substr(close);
        return true;
    }, way == 0 ? "formal generic parameter added" : "constraint of a formal generic changed");
}

// ====== Files ======

bool file_touched(change &c, std::mt19937_64 &random) {
    std::string path = pick_file(c.t, random);
    if (path.empty()) return false;
    // The text stays as it is; the driver hands this list to write_texts along with the clock.
    c.touched.push_back(path);
    c.what = "class file touched: " + path;
    return true;
}

// Relies on files being named after their class: "library/kernel/string.e" gives "STRING".
std::string class_name_of(const std::string &path) {
    std::string base = fs::path(path).stem().string();
    std::transform(base.begin(), base.end(), base.begin(), ::toupper);
    return base;
}

// A copy of a class of the program under a new name, which the root class then uses.
bool file_added(change &c, std::mt19937_64 &random) {
    std::string path = pick_file(c.t, random, true);
    if (path.empty()) return false;
    std::string n = number(random), name = class_name_of(path), copy = "ZQ_NEW" + n;
    // Replaces the class's own name as a whole word, in the header and wherever the class mentions
    // itself, so the copy refers to itself and not to the original.
    std::string text = std::regex_replace(c.t[path], std::regex("\\b" + name + "\\b"), copy);
    std::string lower = copy;
    std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
    // The copy lies in the folder of the original, and its lower-case file name leads back to the
    // class name: zq_new123.e holds ZQ_NEW123.
    fs::path target = fs::path(path).parent_path() / (lower + ".e");
    c.t[target.string()] = text;
    // The root: the class named by the description, found by the file of its name.
    for (auto &[p, t] : c.t)
        if (p.ends_with(".pdl") && !in_library(p)) {
            std::smatch m;
            if (!std::regex_search(t, m, std::regex(R"(root\s+(\w+))"))) break;
            std::string root = m[1].str() + ".e";
            // The test keeps insert_in_features from creating an entry while this loop is walking
            // through c.t. The attribute of the new type makes the root depend on the copy.
            if (c.t.count(root)) insert_in_features(c, root, {"\tzq_use" + n + ": " + copy});
        }
    c.what = "class file " + target.string() + " added (a copy of " + path + "), used by the root";
    return true;
}

bool file_removed(change &c, std::mt19937_64 &random) {
    std::string path = pick_file(c.t, random);
    if (path.empty()) return false;
    // The classes that name this one keep doing so, and the description is not changed.
    c.t.erase(path);
    c.what = "class file removed: " + path;
    return true;
}

// A class file of the program moved into the library's containers, or one of the containers
// moved into the kernel.
bool file_moved(change &c, std::mt19937_64 &random) {
    std::string path = pick_file(c.t, random);
    if (path.empty()) return false;
    std::string name = fs::path(path).filename().string();
    // Library files swap sides: library/containers/list.e goes to library/kernel/list.e, and a
    // kernel file goes to containers. The file name, and with it the class name, stays.
    std::string target = in_library(path) ? (path.find("/kernel/") != std::string::npos ? "library/containers/"
                                                                                         : "library/kernel/") + name
                                          : "library/containers/" + name;
    // Moving onto an existing file would overwrite another class, so the edit is refused instead.
    if (c.t.count(target)) return false;
    c.t[target] = c.t[path];
    c.t.erase(path);
    c.what = "class file moved: " + path + " to " + target;
    return true;
}

// ====== Invalid texts, one validity rule each ======

// A feature put into a class of the program with a body; the family is what the compiler should
// report.
bool inject(change &c, std::mt19937_64 &random, const lines &feature, const std::string &family) {
    // A class whose text contains "deferred class" is left out: in it a deferred routine, as the
    // VCCH edit adds, would be no error.
    std::vector<std::string> files;
    for (const auto &[path, text] : c.t)
        if (is_class_file(path) && !in_library(path) && text.find("deferred class") == std::string::npos)
            files.push_back(path);
    if (files.empty()) return false;
    std::string path = files[pick(random, files.size())];
    // One file is drawn and no other is tried: if it has no feature clause, the edit fails.
    if (!insert_in_features(c, path, feature)) return false;
    c.what = family + ": text put into " + path;
    return true;
}

// The lines of the feature follow the family and become one braced list; commas inside the string
// literals do not split them. The functions made this way have the signature the catalogue needs.
#define INJECT(fn, family, ...) \
    bool fn(change &c, std::mt19937_64 &random) { return inject(c, random, {__VA_ARGS__}, family); }

// The precondition of an exported routine calls a feature hidden by {NONE}. The closing "feature"
// line opens a plain clause again, so that the class's own declarations that follow do not become
// hidden too.
INJECT(vape, "VAPE", "\tzq_p is", "\t\trequire", "\t\t\tzq_secret", "\t\tdo", "\t\tend", "",
       "feature {NONE}", "", "\tzq_secret: BOOLEAN", "", "feature")
INJECT(vcch, "VCCH", "\tzq_d is", "\t\tdeferred", "\t\tend")
INJECT(vdrd, "VDRD", "\tout: INTEGER is", "\t\tdo", "\t\tend")
INJECT(vgcc, "VGCC", "\tzq_g is", "\t\tlocal", "\t\t\tx: COMPARABLE", "\t\tdo", "\t\t\t!!x", "\t\tend")
INJECT(vjar, "VJAR", "\tzq_j is", "\t\tlocal", "\t\t\tx: INTEGER", "\t\tdo", "\t\t\tx := \"zq\"", "\t\tend")
INJECT(vjrv, "VJRV", "\tzq_r is", "\t\tlocal", "\t\t\tx: INTEGER", "\t\tdo", "\t\t\tx ?= \"zq\"", "\t\tend")
INJECT(vlel, "VLEL", "\tzq_l is", "\t\tlocal", "\t\t\tx, x: INTEGER", "\t\tdo", "\t\tend")
INJECT(vomb, "VOMB", "\tzq_o (n: INTEGER) is", "\t\tdo", "\t\t\tinspect n", "\t\t\twhen 1 then",
       "\t\t\twhen 1 then", "\t\t\tend", "\t\tend")
INJECT(vreg, "VREG", "\tzq_a (x, x: INTEGER) is", "\t\tdo", "\t\tend")
INJECT(vrfa, "VRFA", "\tzq_a (zq_a: INTEGER) is", "\t\tdo", "\t\tend")
INJECT(vrle, "VRLE", "\tzq_e (x: INTEGER) is", "\t\tlocal", "\t\t\tx: INTEGER", "\t\tdo", "\t\tend")
INJECT(vtat, "VTAT", "\tzq_t: like zq_none")
INJECT(vtec, "VTEC", "\tzq_x: expanded ARRAY [INTEGER]")
INJECT(vtug, "VTUG", "\tzq_u: ARRAY [INTEGER, INTEGER]")
INJECT(vuar1, "VUAR", "\tzq_v is", "\t\tlocal", "\t\t\ts: STRING", "\t\tdo", "\t\t\ts.append (1, 2)", "\t\tend")
INJECT(vuar2, "VUAR", "\tzq_v is", "\t\tlocal", "\t\t\ts: STRING", "\t\tdo", "\t\t\ts.append (1)", "\t\tend")
INJECT(vuex, "VUEX", "\tzq_q is", "\t\tlocal", "\t\t\ts: STRING", "\t\tdo", "\t\t\ts.zq_none", "\t\tend")
INJECT(vweq, "VWEQ", "\tzq_w: BOOLEAN is", "\t\tdo", "\t\t\tResult := 1 = \"zq\"", "\t\tend")
INJECT(vzaa, "VZAA", "\tzq_z: POINTER is", "\t\tdo", "\t\t\tResult := $zq_none", "\t\tend")
INJECT(vscn, "VSCN", "\tzq_s: ZQ_NO_SUCH_CLASS")
INJECT(syntax, "syntax", "\tzq_y is", "\t\tdo", "\t\t\tif then", "\t\tend")

bool adaptation_invalid(change &c, std::mt19937_64 &random, const lines &clause, const std::string &family) {
    // adaptation_added fills in c.what, so the family can be put in front only after it has
    // succeeded. It may choose a library class, unlike inject.
    if (!adaptation_added(c, random, clause, family)) return false;
    c.what = family + ": " + c.what;
    return true;
}

bool vhrc(change &c, std::mt19937_64 &random) {
    // No edit here declares zq_none, so this clause and those of the three edits below name a
    // feature that the parent does not offer.
    return adaptation_invalid(c, random, {"\t\trename", "\t\t\tzq_none as zq_other"}, "VHRC");
}
bool vdrs(change &c, std::mt19937_64 &random) {
    return adaptation_invalid(c, random, {"\t\tredefine", "\t\t\tzq_none"}, "VDRS");
}
bool vdus(change &c, std::mt19937_64 &random) {
    return adaptation_invalid(c, random, {"\t\tundefine", "\t\t\tzq_none"}, "VDUS");
}
bool vmss(change &c, std::mt19937_64 &random) {
    return adaptation_invalid(c, random, {"\t\tselect", "\t\t\tzq_none"}, "VMSS");
}

bool vgcp(change &c, std::mt19937_64 &random) {
    return change_class(c, random, [](lines &ls, const class_layout &l) {
        // Adds three lines: a blank at header + 1, the keyword at header + 2 and the name at
        // header + 3.
        ls.insert(ls.begin() + l.header + 1, {"", "creation", "\tzq_none"});
        // The search starts behind the keyword just added, so it finds only a clause the class had
        // before. Then the answer is false, and change_class drops these lines and tries the next
        // class.
        return std::find(ls.begin() + l.header + 3, ls.end(), "creation") == ls.end();
    }, "VGCP: creation of a feature that is not there", false);
}

// Two parents that both have a feature `zq_m': the name clashes.
bool vmfn(change &c, std::mt19937_64 &random) {
    // Candidates have no inherit clause yet and no bracket anywhere in their text, so none is
    // generic and the parents can be named without actual parameters.
    std::vector<std::string> files;
    for (const auto &[path, text] : c.t)
        if (is_class_file(path) && !in_library(path) && text.find("\ninherit\n") == std::string::npos &&
            text.find("[") == std::string::npos)
            files.push_back(path);
    // Two parents and one heir, all different, are needed.
    if (files.size() < 3) return false;
    std::shuffle(files.begin(), files.end(), random);
    lines feature{"\tzq_m: INTEGER"};
    insert_in_features(c, files[0], feature);
    insert_in_features(c, files[1], feature);
    lines ls = split(c.t[files[2]]);
    class_layout l = layout(ls);
    // The first two files may already be changed in c.t at this point; the driver discards its
    // trial copy when an edit returns false.
    if (l.header == std::string::npos) return false;
    // Both parents are named after their files. The heir gets no rename or undefine clause, so the
    // two zq_m meet under one name.
    ls.insert(ls.begin() + l.header + 1,
              {"", "inherit", "\t" + class_name_of(files[0]) + ";", "\t" + class_name_of(files[1])});
    c.t[files[2]] = join(ls);
    c.what = "VMFN: " + files[2] + " inherits zq_m from " + files[0] + " and " + files[1];
    return true;
}

}  // namespace

// The driver draws an entry by its index modulo the size, so adding, removing or reordering
// entries changes what an old seed replays. The names enter the keys compared with the file of
// known divergences, so a renamed entry no longer matches there. The flag is true for the double
// declaration and for the entries from VAPE on.
const std::vector<edit> &edit_catalogue() {
    static const std::vector<edit> catalogue{
            {"function to attribute", false, function_to_attribute},
            {"attribute to function", false, attribute_to_function},
            {"function to once function", false, function_to_once},
            {"once function to function", false, once_to_function},
            {"attribute to constant", false, attribute_to_constant},
            {"constant to attribute", false, constant_to_attribute},
            {"function to constant", false, function_to_constant},
            {"constant to function", false, constant_to_function},
            {"feature added", false, feature_added},
            {"feature removed", false, feature_removed},
            {"feature renamed", false, feature_renamed},
            {"feature renamed everywhere", false, feature_renamed_everywhere},
            {"feature declared twice", true, feature_declared_twice},
            {"argument added", false, argument_added},
            {"argument removed", false, argument_removed},
            {"result type changed", false, result_type_changed},
            {"result type anchored", false, result_anchored},
            {"generic argument changed", false, generic_argument_changed},
            {"parent added", false, parent_added},
            {"parent removed", false, parent_removed},
            {"rename added", false, rename_added},
            {"rename removed", false, rename_removed},
            {"redefine added", false, redefine_added},
            {"redefine removed", false, redefine_removed},
            {"undefine added", false, undefine_added},
            {"undefine removed", false, undefine_removed},
            {"select added", false, select_added},
            {"select removed", false, select_removed},
            {"export changed", false, export_changed},
            {"creation changed", false, creation_changed},
            {"expanded status changed", false, expanded_changed},
            {"deferred status changed", false, deferred_changed},
            {"formal generics changed", false, generics_changed},
            {"class file touched", false, file_touched},
            {"class file added", false, file_added},
            {"class file removed", false, file_removed},
            {"class file moved", false, file_moved},
            {"VAPE", true, vape},
            {"VCCH", true, vcch},
            {"VDRD", true, vdrd},
            {"VDRS", true, vdrs},
            {"VDUS", true, vdus},
            {"VGCC", true, vgcc},
            {"VGCP", true, vgcp},
            {"VHRC", true, vhrc},
            {"VJAR", true, vjar},
            {"VJRV", true, vjrv},
            {"VLEL", true, vlel},
            {"VMFN", true, vmfn},
            {"VMSS", true, vmss},
            {"VOMB", true, vomb},
            {"VREG", true, vreg},
            {"VRFA", true, vrfa},
            {"VRLE", true, vrle},
            {"VSCN", true, vscn},
            {"VTAT", true, vtat},
            {"VTEC", true, vtec},
            {"VTUG", true, vtug},
            {"VUAR (count)", true, vuar1},
            {"VUAR (type)", true, vuar2},
            {"VUEX", true, vuex},
            {"VWEQ", true, vweq},
            {"VZAA", true, vzaa},
            {"syntax", true, syntax},
    };
    return catalogue;
}

}  // namespace differential
