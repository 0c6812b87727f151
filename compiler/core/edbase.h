// The compilation database's two directories: the paths of its files and markers, the
// decision at the start of a run whether each directory can be trusted, and the final save.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

class manager;

class edbase {
public:
    // The group directory (program + ".pdb") holds what does not depend on optimisation; the
    // cluster directory (program + ".p" or ".op") the rest. Both markers hold 13000 at item 1.
    static constexpr int32_t version = 13000;

    std::string call_path, check1, check2, class_path, comp_path, dep_path, lstr_path, page_path1, page_path2,
            pro_path, short_path, sig_path, str_path, syntax_path, type_path, vers_path;
    bool call_open = false;
    bool class_open = false;
    bool comp_open = false;
    bool dep_open = false;
    bool page_open = false;
    bool str_open = false;
    bool vers_open = false;

    void open(const std::string &cluster, const std::string &group);
    // Saves every manager created in this run, then writes both markers.
    void close();
    void set_str_open() { str_open = true; }
    void set_page_open() { page_open = true; }
    void set_class_open() { class_open = true; }
    void set_comp_open() { comp_open = true; }
    void set_call_open() { call_open = true; }
    void set_dep_open() { dep_open = true; }
    void set_vers_open() { vers_open = true; }
    // The prototype manager of the back end, reached through the interface of every manager.
    void set_pro_open(manager &m) { pro = &m; }
    // Every writer of a group file calls this: the cluster directories built against the
    // group's earlier state are then no longer trusted.
    void set_group_changed() { group_changed = true; }

    // The generation recorded by a marker that holds 13000; none when the directory exists
    // without a sound marker. The marker is deleted once read.
    static std::optional<uint32_t> check_version(const std::string &dir, const std::string &marker);
    static void write_version(const std::string &marker, uint32_t generation);

private:
    bool trusted(const std::string &dir, const char *const names[], int n);
    void clear(const std::string &dir, const char *const names[], int n);

    // The group directory's state: changed whenever a group file changes, and recorded by the
    // cluster directory built against it.
    uint32_t generation = 0;
    bool group_changed = false;
    manager *pro = nullptr;  // the prototype manager, once opened in this run
};
