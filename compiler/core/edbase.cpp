// Opening, trusting or clearing, and saving the compilation database.
#include "edbase.h"

#include <cstdio>
#include <random>

#include "call_mgr.h"
#include "class_mgr.h"
#include "comp_mgr.h"
#include "dep_mgr.h"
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

static const char *const group_files[] = {"edb12_1.db", "edb12_2.db", "edb12_3.db", "edb12_4.db",
                                          "edb12_14.db"};
static const char *const cluster_files[] = {"edb12_5.db",  "edb12_6.db",  "edb12_7.db",
                                            "edb12_8.db",  "edb12_9.db",  "edb12_10.db",
                                            "edb12_11.db", "edb12_12.db", "edb12_13.db"};
static constexpr int group_count = sizeof group_files / sizeof *group_files;
static constexpr int cluster_count = sizeof cluster_files / sizeof *cluster_files;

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

    // Finish mode rebuilds both directories. Its markers go first, so that a run killed
    // while it clears never leaves a trusted marker over emptied files.
    std::optional<uint32_t> group_gen, cluster_gen;
    if (mgrs::env().finish_mode) {
        for (const auto &marker : {check1, check2})
            if (rt_bridge::file_exists(marker)) rt_bridge::delete_file(marker);
    } else {
        group_gen = check_version(group, check1);
        cluster_gen = check_version(cluster, check2);
    }
    bool group_trusted = group_gen && trusted(group, group_files, group_count);
    if (!group_trusted) clear(group, group_files, group_count);
    // The cluster directory keeps name codes and signature indexes of the group: it is sound
    // only against the state of the group it was built with.
    bool cluster_trusted = group_trusted && cluster_gen && *cluster_gen == *group_gen &&
            trusted(cluster, cluster_files, cluster_count);
    if (!cluster_trusted) clear(cluster, cluster_files, cluster_count);
    generation = group_trusted ? *group_gen : fresh_generation();
    group_changed = false;
}

bool edbase::trusted(const std::string &dir, const char *const names[], int n) {
    for (int i = 0; i < n; i++) {
        std::string path = rt_bridge::path_name(dir, names[i]);
        if (!rt_bridge::file_exists(path)) continue;
        try {
            object_file f(path);
            f.check();
            f.close();
        } catch (const std::exception &) {
            std::fprintf(stderr, "\nWarning: the database file \"%s\" is damaged; \"%s\" is rebuilt.\n",
                         path.c_str(), dir.c_str());
            return false;
        }
    }
    return true;
}

// Also the copy that a run killed while it compacted a file left beside it.
void edbase::clear(const std::string &dir, const char *const names[], int n) {
    for (int i = 0; i < n; i++) {
        std::string path = rt_bridge::path_name(dir, names[i]);
        for (const std::string &p : {path, path + ".new"})
            if (rt_bridge::file_exists(p)) rt_bridge::delete_file(p);
    }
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
        mgrs::str_mgr().save(str_path);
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
    if (group_changed) {
        generation = generation + 1 == 0 ? 1 : generation + 1;
        group_changed = false;
    }
    write_version(check1, generation);
    write_version(check2, generation);
}

// ====== Markers ======
// A marker is a plain file of two little-endian 32-bit integers: 13000, then the generation.

std::optional<uint32_t> edbase::check_version(const std::string &dir, const std::string &marker) {
    if (!rt_bridge::cluster_exists(dir) || !rt_bridge::file_exists(marker)) return std::nullopt;
    std::vector<uint8_t> bytes;
    try {
        bytes = rt_bridge::read_plain_file(marker, 9);
    } catch (const ulc_exception &) {
        // An unreadable marker trusts nothing; it is deleted like any other.
    }
    rt_bridge::delete_file(marker);
    if (bytes.size() != 8) return std::nullopt;
    auto item = [&](int i) { return static_cast<uint32_t>(RT_le32_get(bytes.data() + 4 * i)); };
    if (item(0) != static_cast<uint32_t>(version)) return std::nullopt;
    return item(1);
}

void edbase::write_version(const std::string &marker, uint32_t generation) {
    if (!rt_bridge::cluster_exists(rt_bridge::path_prefix(marker))) return;
    std::vector<uint8_t> bytes(8);
    RT_le32_put(bytes.data(), static_cast<uint32_t>(version));
    RT_le32_put(bytes.data() + 4, generation);
    rt_bridge::replace_plain_file(marker, bytes);
}
