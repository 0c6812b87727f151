// The compilation database's two directories: the paths of its files and markers, the
// decision at the start of a run whether each directory can be trusted, and the final save.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class manager;

class edbase {
public:
    // The group directory (program + ".pdb") holds what does not depend on optimisation; the
    // cluster directory (program + ".p" or ".op") the rest. Both markers hold the version at item 1.
    static constexpr int32_t version = 13006;

    // What a marker records: the generation of the group directory, and the size of each of the
    // directory's database files as the last save left it (absent for a file it did not hold),
    // then the live bytes of each (absent where they were not known).
    struct marker_state {
        uint32_t generation = 0;
        std::vector<std::optional<uint32_t>> sizes, lives;
    };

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
    // Saves every manager created in this run, then writes both markers, unless the run changed
    // no database file: the markers read at the open then still describe every file.
    void close();
    // The markers read at the open stay while the run changes nothing they describe. Every
    // change of a database file, and every temporary file of output, comes after this call: the
    // first deletes both markers, and close writes them again. A run that ends unsaved calls it
    // too, so that the next run rebuilds.
    void before_change() {
        if (markers_standing) drop_markers();
    }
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

    // A failure left the name codes in a state no later run should build on: neither marker is
    // left, so the next run rebuilds both directories.
    void distrust() {
        distrusted = true;
        before_change();
    }

    // The state recorded by a marker that holds the version and a size for each of the n files;
    // none when the directory exists without a sound marker.
    static std::optional<marker_state> check_version(const std::string &dir, const std::string &marker, int n);
    // Records the generation, the sizes and the live bytes of the n files of the directory.
    static void write_version(const std::string &marker, uint32_t generation, const char *const names[], int n);
    // The database files of each directory, in the order its marker records them.
    static constexpr int group_count = 5, cluster_count = 9;
    static const char *const group_files[group_count];
    static const char *const cluster_files[cluster_count];

private:
    bool trusted(const std::string &dir, const char *const names[], int n, const marker_state &state);
    void clear(const std::string &dir, const char *const names[], int n);
    void drop_markers();
    // The live bytes of each file of a trusted directory, as its marker recorded them, for
    // its object files to take.
    static void record_spaces(const std::string &dir, const char *const names[], int n,
                              const marker_state &state);
    static void remove_leftovers(const std::string &dir);
    static std::optional<uint32_t> stored_size(const std::string &path);

    // The group directory's state: changed whenever a group file changes, and recorded by the
    // cluster directory built against it.
    uint32_t generation = 0;
    bool group_changed = false;
    bool distrusted = false;
    // Both markers read at the open are on disk, and the run has changed nothing yet.
    bool markers_standing = false;
    manager *pro = nullptr;  // the prototype manager, once opened in this run
};
