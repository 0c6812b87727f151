/*
 * Keeps the class paths and the per-class aliases in maps and answers queries from them. The
 * methods that add class names pass them through intern first, so a class code is requested before
 * a name is stored. Queries intern nothing: an unknown class gives no path, and a name without an
 * alias gives itself. The c_entry forms turn their views into strings and use the same lookups.
 */
#include "universe.h"

#include "globals.h"
#include "str_mgr.h"

// The run's universe, one of the shared objects; made here, beside its class, so that the
// core's shared objects need no header of pass 0.
::universe &globals::universe() {
    static ::universe *object = nullptr;
    return once(object);
}

// Every class name that enters the universe gets its class code before pass 1.
void universe::intern(const std::string &name) { mgrs::str_mgr().class_code(name); }

void universe::add_class(const std::string &name, const std::string &path) {
    intern(name);
    // emplace refuses a name already present, so classes lists each name once, in order of first
    // registration.
    if (paths.emplace(name, path).second) classes.push_back(name);
}

void universe::add_alias(const std::string &cls, const std::string &old_name, const std::string &new_name) {
    intern(cls);
    intern(old_name);
    intern(new_name);
    aliases[cls].emplace(old_name, new_name);
}

void universe::set_root(const std::string &root_name, const std::string &creation_name) {
    intern(root_name);
    root = root_name;
    root_creation = creation_name;
}

void universe::set_interfaces(std::vector<std::string> names) {
    // The loop must run before the move takes the list away.
    for (const std::string &n : names) intern(n);
    interfaces = std::move(names);
}

void universe::set_hfiles(std::vector<std::string> names) {
    for (const std::string &n : names) intern(n);
    hfiles = std::move(names);
}

std::optional<std::string> universe::path_of(const std::string &name) const {
    auto p = paths.find(name);
    if (p == paths.end()) return std::nullopt;
    return p->second;
}

std::string universe::alias_of(const std::string &cls, const std::string &name) const {
    auto c = aliases.find(cls);
    if (c != aliases.end()) {
        auto a = c->second.find(name);
        if (a != c->second.end()) return a->second;
    }
    return name;
}

std::optional<std::string> universe::path_of_c_entry(std::string_view name) {
    return path_of(std::string(name));
}

// The result always holds a value, the name itself when there is no alias.
std::optional<std::string> universe::alias_of_c_entry(std::string_view cls, std::string_view name) {
    return alias_of(std::string(cls), std::string(name));
}

bool universe::is_root_c_entry(std::string_view name) { return is_root(std::string(name)); }
