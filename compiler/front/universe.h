// The universe: every class the compiled system may use, with the path of its
// text, the name aliases of "use" clauses, the root, the build clauses and the
// interface and header-file classes. Filled once in pass 0, then only read.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "build_clause.h"
#include "c_links.h"
#include "mgrs.h"

class universe : public mgrs, public c_universe {
public:
    // The first registration of a name wins; a later one changes nothing.
    void add_class(const std::string &name, const std::string &path);
    // Inside class cls, old stands for new; the first alias of old stays.
    void add_alias(const std::string &cls, const std::string &old_name, const std::string &new_name);
    void set_root(const std::string &root_name, const std::string &creation_name);
    void set_make(std::vector<make_clause> clauses) { make = std::move(clauses); }
    void set_link(std::vector<link_clause> clauses) { link = std::move(clauses); }
    void set_lib(std::vector<lib_clause> clauses) { lib = std::move(clauses); }
    void set_interfaces(std::vector<std::string> names);
    void set_hfiles(std::vector<std::string> names);

    std::optional<std::string> path_of(const std::string &name) const;
    // The name that name stands for inside class cls: its alias, or itself.
    std::string alias_of(const std::string &cls, const std::string &name) const;
    bool is_root(const std::string &name) const { return name == root; }

    // The three queries as the class-text parser asks them.
    std::optional<std::string> path_of_c_entry(std::string_view name) override;
    std::optional<std::string> alias_of_c_entry(std::string_view cls, std::string_view name) override;
    bool is_root_c_entry(std::string_view name) override;

    std::map<std::string, std::string> paths;
    std::vector<std::string> classes;
    std::map<std::string, std::map<std::string, std::string>> aliases;
    std::string root, root_creation;
    std::vector<make_clause> make;
    std::vector<link_clause> link;
    std::vector<lib_clause> lib;
    std::vector<std::string> interfaces, hfiles;

private:
    static void intern(const std::string &name);
};
