// Opening, trusting or clearing, and saving the compilation database.
#include "edbase.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <random>
#include <utility>

#include "call_mgr.h"
#include "class_mgr.h"
#include "comp_mgr.h"
#include "dep_mgr.h"
#include "err_hdl.h"
#include "le_words.h"
#include "manager.h"
#include "mgrs.h"
#include "object_file.h"
#include "page_mgr.h"
#include "rt_bridge.h"
#include "str_mgr.h"
#include "vers_mgr.h"
#include "ulc_env.h"
#include "ulc_exception.h"

const char *const edbase::group_files[] = {"edb12_1.db", "edb12_2.db", "edb12_3.db", "edb12_4.db",
                                           "edb12_14.db"};
const char *const edbase::cluster_files[] = {"edb12_5.db",  "edb12_6.db",  "edb12_7.db",
                                             "edb12_8.db",  "edb12_9.db",  "edb12_10.db",
                                             "edb12_11.db", "edb12_12.db", "edb12_13.db"};

// A generation no cluster directory can have recorded: a rebuilt group starts anew.
static uint32_t fresh_generation() {
    std::random_device random;
    uint32_t g;
    do g = random();
    while (g == 0);
    return g;
}

void edbase::open(const std::string &cluster, const std::string &group) {
    auto in = [](const std::string &dir, const char *name) { return rt_bridge::path_name(dir, name); };
    check1 = in(group, "dbase.ver");
    str_path = in(group, "edb12_1.db");
    short_path = in(group, "edb12_2.db");
    syntax_path = in(group, "edb12_3.db");
    sig_path = in(group, "edb12_4.db");
    pro_path = in(group, "edb12_14.db");
    vers_path = in(cluster, "edb12_5.db");
    comp_path = in(cluster, "edb12_6.db");
    class_path = in(cluster, "edb12_7.db");
    call_path = in(cluster, "edb12_8.db");
    dep_path = in(cluster, "edb12_9.db");
    lstr_path = in(cluster, "edb12_10.db");
    page_path1 = in(cluster, "edb12_11.db");
    page_path2 = in(cluster, "edb12_12.db");
    type_path = in(cluster, "edb12_13.db");
    check2 = in(cluster, "dbase.ver");

    // Finish mode rebuilds both directories.
    std::optional<marker_state> group_state, cluster_state;
    if (!mgrs::env().finish_mode) {
        group_state = check_version(group, check1, group_count);
        cluster_state = check_version(cluster, check2, cluster_count);
    }
    bool group_trusted = group_state && trusted(group, group_files, group_count, *group_state);
    // The cluster directory keeps name codes and signature indexes of the group: it is sound
    // only against the state of the group it was built with.
    bool cluster_trusted = group_trusted && cluster_state &&
            cluster_state->generation == group_state->generation &&
            trusted(cluster, cluster_files, cluster_count, *cluster_state);
    // A directory that is rebuilt changes now: both markers go before it is cleared, so that a
    // run killed while it clears never leaves a trusted marker over emptied files.
    markers_standing = true;
    if (!cluster_trusted) before_change();
    if (!group_trusted) clear(group, group_files, group_count);
    if (!cluster_trusted) clear(cluster, cluster_files, cluster_count);
    // Only a killed run leaves temporary files, and every run deletes both markers before it
    // makes one: a directory whose marker was sound holds none.
    if (!group_trusted) remove_leftovers(group);
    if (!cluster_trusted) remove_leftovers(cluster);
    if (group_trusted) record_spaces(group, group_files, group_count, *group_state);
    if (cluster_trusted) record_spaces(cluster, cluster_files, cluster_count, *cluster_state);
    generation = group_trusted ? group_state->generation : fresh_generation();
    group_changed = false;
}

// Each file must be as the last save left it: present with the recorded size, or absent where the
// marker records none, and with the header of an object file. The records are checked where
// they are read: a damaged one found then ends the run unsaved, and the next run rebuilds. A
// file shorter than the header would be written as it is opened.
bool edbase::trusted(const std::string &dir, const char *const names[], int n, const marker_state &state) {
    for (int i = 0; i < n; i++) {
        std::string path = rt_bridge::path_name(dir, names[i]);
        std::optional<uint32_t> size = stored_size(path);
        bool sound = size == state.sizes[i] && (!size || *size >= rt_bridge::object_file_header_size);
        if (sound && size) {
            try {
                object_file(path, object_file::existing).close();
            } catch (const std::exception &) {
                sound = false;
            }
        }
        if (!sound) {
            std::fprintf(stderr, "\nWarning: the database file \"%s\" is damaged; \"%s\" is rebuilt.\n",
                         path.c_str(), dir.c_str());
            return false;
        }
    }
    return true;
}

void edbase::record_spaces(const std::string &dir, const char *const names[], int n, const marker_state &state) {
    for (int i = 0; i < n; i++) {
        std::optional<object_file::space> s;
        if (state.sizes[i] && state.lives[i]) s = object_file::space{*state.sizes[i], *state.lives[i]};
        object_file::record_space(rt_bridge::path_name(dir, names[i]), s);
    }
}

// Also the copy that a run killed while it compacted a file left beside it. A directory in the
// place of a database file is not removed: the run stops and names it.
void edbase::clear(const std::string &dir, const char *const names[], int n) {
    for (int i = 0; i < n; i++) {
        std::string path = rt_bridge::path_name(dir, names[i]);
        object_file::record_space(path, std::nullopt);
        for (const std::string &p : {path, path + ".new"}) {
            rt_bridge::path_status s = rt_bridge::status(p);
            if (s.cluster) {
                err_hdl &errors = mgrs::err_hdl();
                errors.put_string("\nThe database file \"" + p +
                                  "\" is a directory: remove it, and the next run rebuilds the database.\n");
                rt_bridge::raise("Compiler", "database file is a directory", 1);
            }
            if (s.exists) object_file::remove(p);
        }
    }
}

void edbase::drop_markers() {
    for (const auto &marker : {check1, check2})
        if (rt_bridge::file_exists(marker)) rt_bridge::delete_file(marker);
    markers_standing = false;
}

// The temporary files of output that a killed run left: "ulc" and six characters of the
// system's safe call, as the printer names them.
void edbase::remove_leftovers(const std::string &dir) {
    if (!rt_bridge::cluster_exists(dir)) return;
    for (const std::string &name : rt_bridge::file_list(dir)) {
        if (name.size() != 9 || name.compare(0, 3, "ulc") != 0) continue;
        if (!std::all_of(name.begin() + 3, name.end(), [](unsigned char c) { return std::isalnum(c); })) continue;
        std::string path = rt_bridge::path_name(dir, name);
        if (!rt_bridge::cluster_exists(path)) rt_bridge::delete_file(path);
    }
}

// A manager that tells it did not change keeps its file as it is, unless it has none.
static void save_if_changed(manager &m, const std::string &path) {
    if (m.changed() || !rt_bridge::file_exists(path))
        m.save(path);
    else
        m.loaded = false;
}

void edbase::close() {
    // First: it also writes "eansi.h".
    if (pro) {
        if (pro->changed()) group_changed = true;
        pro->save(pro_path);
        pro = nullptr;
    }
    if (str_open) {
        if (mgrs::str_mgr().changed()) group_changed = true;
        save_if_changed(mgrs::str_mgr(), str_path);
        str_open = false;
    }
    if (vers_open) {
        mgrs::vers_mgr().store(vers_path);
        vers_open = false;
    }
    if (comp_open) {
        mgrs::comp_mgr().save(comp_path);
        comp_open = false;
    }
    if (class_open) {
        mgrs::class_mgr().store(class_path);
        class_open = false;
    }
    if (call_open) {
        mgrs::call_mgr().save(call_path);
        call_open = false;
    }
    if (dep_open) {
        mgrs::dep_mgr().save(dep_path);
        dep_open = false;
    }
    // Last: the relations hand their changed pages to the page store while their owners are saved.
    if (page_open) {
        mgrs::page_mgr().save(page_path1);
        page_open = false;
    }
    // A run that changed nothing leaves the markers it read; from here on they are this save's.
    if (std::exchange(markers_standing, false) || distrusted) return;
    if (group_changed) {
        generation = generation + 1 == 0 ? 1 : generation + 1;
        group_changed = false;
    }
    // The cluster's marker first: a run killed between the two leaves the group untrusted, and
    // the next run rebuilds both directories as a first run does.
    write_version(check2, generation, cluster_files, cluster_count);
    write_version(check1, generation, group_files, group_count);
}

// ====== Markers ======
// A marker is a plain file of little-endian 32-bit integers: the version, the generation, the
// size of each database file of its directory, all ones for a file that is absent, then the
// live bytes of each, all ones where they are not known.

static constexpr uint32_t absent = 0xffffffffu;

// The size of a database file; none when it is absent. A directory in its place has no size any
// save can have recorded.
std::optional<uint32_t> edbase::stored_size(const std::string &path) {
    rt_bridge::path_status s = rt_bridge::status(path);
    if (!s.exists) return std::nullopt;
    if (s.cluster) return absent - 1;
    return s.size >= 0 && s.size < absent - 1 ? static_cast<uint32_t>(s.size) : absent - 1;
}

std::optional<edbase::marker_state> edbase::check_version(const std::string &dir, const std::string &marker,
                                                          int n) {
    if (!rt_bridge::cluster_exists(dir) || !rt_bridge::file_exists(marker)) return std::nullopt;
    size_t expected = 4 * (2 + 2 * static_cast<size_t>(n));
    std::vector<uint8_t> bytes;
    try {
        bytes = rt_bridge::read_plain_file(marker, expected + 1);
    } catch (const ulc_exception &) {
        // An unreadable marker trusts nothing.
    }
    if (bytes.size() != expected) return std::nullopt;
    auto item = [&](int i) { return static_cast<uint32_t>(RT_le32_get(bytes.data() + 4 * i)); };
    if (item(0) != static_cast<uint32_t>(version)) return std::nullopt;
    marker_state state;
    state.generation = item(1);
    auto known = [](uint32_t value) { return value == absent ? std::nullopt : std::optional<uint32_t>(value); };
    for (int i = 0; i < n; i++) {
        state.sizes.push_back(known(item(2 + i)));
        state.lives.push_back(known(item(2 + n + i)));
    }
    return state;
}

void edbase::write_version(const std::string &marker, uint32_t generation, const char *const names[], int n) {
    std::string dir = rt_bridge::path_prefix(marker);
    if (!rt_bridge::cluster_exists(dir)) return;
    std::vector<uint8_t> bytes(4 * (2 + 2 * static_cast<size_t>(n)));
    RT_le32_put(bytes.data(), static_cast<uint32_t>(version));
    RT_le32_put(bytes.data() + 4, generation);
    for (int i = 0; i < n; i++) {
        std::string path = rt_bridge::path_name(dir, names[i]);
        std::optional<uint32_t> size = stored_size(path);
        std::optional<object_file::space> s = object_file::recorded_space(path);
        RT_le32_put(bytes.data() + 4 * (2 + i), size.value_or(absent));
        bool live_known = size && s && s->used == *size && s->live < absent;
        RT_le32_put(bytes.data() + 4 * (2 + n + i), live_known ? static_cast<uint32_t>(s->live) : absent);
    }
    rt_bridge::replace_plain_file(marker, bytes);
}
