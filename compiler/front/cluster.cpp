/*
 * Reads one cluster entry of a program description and enters the classes of its directory in the
 * universe. cluster::make runs first and turns the optional clauses into lookup tables;
 * register_classes then lists the directory and passes each file through those tables to get its
 * class name. The table of new names is handed in by the caller: make adds to it, and use::apply
 * looks up used classes in it to add aliases. Class names and table keys are lower-cased, so
 * lookups ignore the case in which the description or the directory spells them.
 */
#include "cluster.h"

#include <utility>

#include "console.h"
#include "err_hdl.h"
#include "mgrs.h"
#include "rt_bridge.h"
#include "scanner0.h"
#include "universe.h"

namespace {

// Folds the letters A to Z alone, whatever the locale; other bytes pass unchanged.
std::string lower(std::string s) {
    for (char &c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Words, each with an optional ",", lower-cased when asked.
std::vector<std::string> read_words(scanner0 &s, bool fold) {
    std::vector<std::string> words;
    while (s.token() == scanner0::t_word) {
        words.push_back(fold ? lower(s.token_text()) : s.token_text());
        s.advance();
        s.skip_comma();
    }
    return words;
}

// An entry "first keyword second" with an optional ","; message k for a missing
// keyword, w for a missing second word. The texts are as written.
std::pair<std::string, std::string> read_pair(scanner0 &s, int keyword, int k, int w) {
    std::string first = s.token_text();
    s.advance();
    s.expect(keyword, k);
    s.advance();
    s.expect(scanner0::t_word, w);
    std::string second = s.token_text();
    s.advance();
    s.skip_comma();
    return {first, second};
}

}  // namespace

// The line is taken before the entry is read, so a later message points at its start. "Old_List as
// NEW_LIST" gives old_list and new_list.
void renames::make(scanner0 &s) {
    line_nr = s.line_number();
    auto [old_text, new_text] = read_pair(s, scanner0::t_as, 13, 22);
    old_name = lower(old_text);
    new_name = lower(new_text);
}

void use::make(scanner0 &s) {
    line_number = s.line_number();
    classes.push_back(lower(s.token_text()));
    s.advance();
    s.expect(scanner0::t_for, 27);
    s.advance();
    if (s.token() == scanner0::t_all) {
        for_all = true;
        s.advance();
    } else {
        // A word followed by "for" starts the next entry.
        while (s.token() == scanner0::t_word && s.next_token() != scanner0::t_for) {
            targets.push_back(s.token_text());
            s.advance();
            s.skip_comma();
        }
    }
    s.skip_comma();
}

// Each target must already have a path in the universe. With a rename of list as my_list, "my_list
// for client" adds for client the alias my_list, standing for list. A used name that no rename
// introduced adds no alias.
void use::apply(universe &u, const std::vector<std::string> &registered, const rename_table &all) const {
    for (const std::string &target : for_all ? registered : targets) {
        if (!u.path_of(target)) mgrs::err_hdl().name_error(35, target, 37, line_number, std::nullopt);
        for (const std::string &used : classes) {
            auto r = all.find(used);
            if (r != all.end()) u.add_alias(target, r->second.old_name, used);
        }
    }
}

void find::make(scanner0 &s) {
    line_nr = s.line_number();
    auto [class_text, file_text] = read_pair(s, scanner0::t_in, 21, 19);
    classname = lower(class_text);
    filename = file_text;
}

// Each clause is optional but their order is fixed: one that comes too early or twice is not taken
// up by a later test and ends at the check for the closing keyword.
void cluster::make(scanner0 &s, rename_table &all, std::vector<std::string> &interfaces,
                   std::vector<std::string> &hfiles) {
    line_number = s.line_number();
    directory = rt_bridge::absolute_path(s.token_text());
    s.advance();
    if (!rt_bridge::has_listperm(directory)) s.name_error(33, directory, 34, line_number);
    if (s.token() != scanner0::t_end) {
        if (s.token() == scanner0::t_rename) {
            s.advance();
            while (s.token() == scanner0::t_word) {
                renames r;
                r.make(s);
                // New names are the keys of the shared table, so a name already introduced there
                // is reported before it is entered again.
                if (all.count(r.new_name)) s.name_error(35, r.new_name, 36, r.line_nr);
                // Two views of one rename: by new name for use::apply, by old name for
                // register_classes.
                all[r.new_name] = r;
                renames_by_old[r.old_name] = r;
            }
        }
        if (s.token() == scanner0::t_use) {
            s.advance();
            while (s.token() == scanner0::t_word) {
                use u;
                u.make(s);
                uses.push_back(std::move(u));
            }
        }
        if (s.token() == scanner0::t_find) {
            s.advance();
            while (s.token() == scanner0::t_word) {
                find f;
                f.make(s);
                // The key is the lower-cased file name, the same form register_classes looks up.
                finds[lower(f.filename)] = f;
            }
        }
        if (s.token() == scanner0::t_exclude) {
            s.advance();
            for (const std::string &name : read_words(s, false)) excludes.insert(lower(name));
        }
        if (s.token() == scanner0::t_interface) {
            s.advance();
            for (std::string &name : read_words(s, true)) interfaces.push_back(std::move(name));
        }
        if (s.token() == scanner0::t_hfiles) {
            s.advance();
            for (std::string &name : read_words(s, true)) hfiles.push_back(std::move(name));
        }
    }
    s.expect(scanner0::t_end, 17);
    s.advance();
}

// Three characters are the least, one before the suffix: "LIST.E" gives list, while ".e" and
// "list.h" give an empty name, which register_classes skips.
std::string cluster::class_name_of(const std::string &file_name) {
    std::string name = lower(file_name);
    if (name.size() < 3 || name.compare(name.size() - 2, 2, ".e") != 0) return std::string();
    return name.substr(0, name.size() - 2);
}

void cluster::show_progress() const {
    std::string suffix = rt_bridge::path_suffix(directory);
    // The carriage return lets the next line overwrite this one, and the blanks cover what is left
    // of a longer one before it.
    std::string line =
            "Pass 0 on cluster " + (suffix.empty() ? std::string(".") : suffix) + "                      \r";
    console_put(line);
}

void cluster::register_classes(universe &u, const rename_table &all) {
    show_progress();
    std::vector<std::string> registered;
    for (const std::string &file : rt_bridge::file_list(directory)) {
        // Every listed file is kept here, including those that are excluded or hold no class.
        sources.push_back(file);
        std::string name = class_name_of(file);
        if (name.empty()) continue;
        std::string key = lower(file);
        if (excludes.count(key)) continue;
        // The find entry comes before the rename, so a rename applies to the name that find gave.
        // For Lst.e with "my_list in lst.e" and "my_list as their_list", lst becomes my_list and
        // then their_list.
        if (auto f = finds.find(key); f != finds.end()) name = f->second.classname;
        if (auto r = renames_by_old.find(name); r != renames_by_old.end()) name = r->second.new_name;
        std::string path = rt_bridge::path_name(directory, file);
        // The same name with the same path is no duplicate; two different files claiming one name
        // are.
        if (auto other = u.path_of(name); other && *other != path)
            mgrs::err_hdl().vscn_duplicate_class(name, path, *other);
        u.add_class(name, path);
        registered.push_back(name);
    }
    // Runs after the loop because "for all" needs the complete list, and a target in this cluster
    // has no path until it is added.
    for (const use &entry : uses) entry.apply(u, registered, all);
}
