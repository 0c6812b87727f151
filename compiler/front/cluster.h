// One cluster entry of a program description: a directory of class texts and
// its rename, use, find and exclude sub-clauses; registering it lists the
// directory and enters its classes in the universe.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

class scanner0;
class universe;

// "old" "as" "new": inside the system the class old is known as new.
struct renames {
    std::string old_name, new_name;
    int line_nr = 0;
    void make(scanner0 &s);
};

// Renames by new name, across all clusters of the description.
using rename_table = std::map<std::string, renames>;

// "name" "for" "all" or targets: inside each target, the name given to a
// renamed class stands for it under its old name too.
struct use {
    std::vector<std::string> classes;
    bool for_all = false;
    std::vector<std::string> targets;
    int line_number = 0;
    void make(scanner0 &s);
    void apply(universe &u, const std::vector<std::string> &registered, const rename_table &all) const;
};

// "class" "in" "file": the class whose text is the file.
struct find {
    std::string classname, filename;
    int line_nr = 0;
    void make(scanner0 &s);
};

class cluster {
public:
    // Reads the entry from its directory word on; renames go into all too,
    // interface and header-file names into the description's lists.
    void make(scanner0 &s, rename_table &all, std::vector<std::string> &interfaces,
              std::vector<std::string> &hfiles);
    void register_classes(universe &u, const rename_table &all);

    // The class a file of the cluster holds; empty when the file is no class text.
    static std::string class_name_of(const std::string &file_name);

    std::string directory;
    int line_number = 0;
    std::map<std::string, renames> renames_by_old;
    std::vector<use> uses;
    std::map<std::string, find> finds;  // by lower-case file name
    std::set<std::string> excludes;  // lower-case file names
    std::vector<std::string> sources;

private:
    void show_progress() const;
};
