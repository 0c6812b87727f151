// The database core across runs, each run a process of its own: markers, trust and clearing,
// finish mode, the group generation that the cluster directories record, and damaged files.
#include "edbase.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "globals.h"
#include "mgrs.h"
#include "object_file.h"
#include "one2many.h"
#include "page_mgr.h"
#include "sigdb.h"
#include "str_mgr.h"
#include "ulc_env.h"
#include "runtime_environment.h"
#include "test_signature.h"

namespace fs = std::filesystem;

namespace {

const std::string group = "prog.pdb", plain = "prog.p", optimised = "prog.op";

void require(bool ok, const char *what) {
    if (!ok) {
        std::fprintf(stderr, "failed: %s\n", what);
        _exit(1);
    }
}

// One run of the compiler's database in a process of its own, as the driver opens and closes it.
#define RUN(cluster, finish, body, stderr_pattern)                                                           \
    EXPECT_EXIT(                                                                                             \
            {                                                                                                \
                mgrs::env().finish_mode = finish;                                                            \
                mgrs::edbase().open(cluster, group);                                                         \
                body();                                                                                      \
                globals::sigdb().close();                                                                    \
                mgrs::edbase().close();                                                                      \
                _exit(0);                                                                                    \
            },                                                                                               \
            ::testing::ExitedWithCode(0), stderr_pattern)

void nothing() {}

// A database with a file of every kind: name codes, a signature, relation pages.
void populate() {
    str_mgr &names = mgrs::str_mgr();
    for (int i = 0; i < 200; i++) names.class_code("class_" + std::to_string(i));
    for (int i = 0; i < 2000; i++) names.string_code("feature_" + std::to_string(i));
    test_signature s;
    s.arguments = {1, 2, 3};
    s.result = 4;
    globals::sigdb().put(s, 7);
    one2many r;
    r.make(7);
    for (int i = 0; i < 3000; i++) r.put(i % 97, i);
    r.flush();
}

// What populate stored, read back through the managers; any other result is a wrong code.
void expect_populated() {
    str_mgr &names = mgrs::str_mgr();
    require(names.string_of(10) == "class_0" && names.string_code("feature_1999") == 8193 + 1999,
            "name codes");
    auto s = std::dynamic_pointer_cast<const test_signature>(globals::sigdb().item(7));
    require(s && s->arguments == std::vector<int32_t>{1, 2, 3} && s->result == 4, "signature");
}

uint32_t marker_item(const std::string &path, int i) {
    std::ifstream f(path, std::ios::binary);
    std::vector<char> b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (b.size() < 8 || b.size() % 4 != 0) return 0;
    uint32_t v = 0;
    for (int k = 3; k >= 0; k--) v = v << 8 | static_cast<uint8_t>(b[4 * i + k]);
    return v;
}

class edbase_runs : public ::testing::Test {
protected:
    void SetUp() override {
        for (auto d : {group, plain, optimised}) {
            fs::remove_all(d);
            fs::create_directory(d);
        }
    }
    static bool has(const std::string &dir, const char *name) { return fs::exists(dir + "/" + name); }
};

TEST_F(edbase_runs, first_run_writes_both_markers_and_later_runs_trust_them) {
    RUN(plain, false, populate, "");
    // The version, the generation and the size of each of the directory's 5 or 9 files.
    for (auto [dir, files] : {std::pair{group, 5}, std::pair{plain, 9}}) {
        EXPECT_EQ(marker_item(dir + "/dbase.ver", 0), static_cast<uint32_t>(edbase::version));
        EXPECT_EQ(fs::file_size(dir + "/dbase.ver"), 8u + 8u * files);
    }
    EXPECT_EQ(marker_item(group + "/dbase.ver", 2), fs::file_size(group + "/edb12_1.db"));
    EXPECT_EQ(marker_item(plain + "/dbase.ver", 10), 0xffffffffu) << "edb12_13.db is never written";
    EXPECT_EQ(marker_item(group + "/dbase.ver", 1), marker_item(plain + "/dbase.ver", 1));
    for (auto name : {"edb12_1.db", "edb12_4.db"}) EXPECT_TRUE(has(group, name));
    for (auto name : {"edb12_11.db", "edb12_12.db"}) EXPECT_TRUE(has(plain, name));
    RUN(plain, false, expect_populated, "");
}

TEST_F(edbase_runs, untrusted_marker_clears_its_directory) {
    RUN(plain, false, populate, "");
    write_file(plain + "/dbase.ver", std::string("\x29\x32\0\0\0\0\0\0", 8));  // 12841, not 13000
    RUN(plain, false, nothing, "");
    EXPECT_FALSE(has(plain, "edb12_11.db"));
    EXPECT_FALSE(has(plain, "edb12_12.db"));
    EXPECT_TRUE(has(group, "edb12_1.db"));
    fs::remove(group + "/dbase.ver");  // a missing marker: the group goes, and the cluster with it
    RUN(plain, false, nothing, "");
    EXPECT_FALSE(has(group, "edb12_1.db"));
    EXPECT_EQ(marker_item(group + "/dbase.ver", 0), static_cast<uint32_t>(edbase::version));
}

TEST_F(edbase_runs, short_marker_is_untrusted) {
    RUN(plain, false, populate, "");
    write_file(group + "/dbase.ver", std::string("\xc8\x32\0\0", 4));  // 13000 alone
    RUN(plain, false, nothing, "");
    EXPECT_FALSE(has(group, "edb12_1.db"));
}

TEST_F(edbase_runs, manager_not_asked_for_keeps_its_file) {
    RUN(plain, false, populate, "");
    std::string names = file_text(group + "/edb12_1.db");
    RUN(
            plain, false, [] { globals::sigdb().item(7); }, "");
    EXPECT_EQ(file_text(group + "/edb12_1.db"), names);
}

// A run that only reads leaves both markers as they were, the same file with the same bytes. A
// run killed once it changed a database file, whichever way, leaves neither.
TEST_F(edbase_runs, the_first_change_of_a_database_file_deletes_both_markers) {
    RUN(plain, false, populate, "");
    auto marker_files = [] {
        std::vector<std::pair<std::string, ino_t>> files;
        for (auto dir : {group, plain}) {
            struct stat st {};
            stat((dir + "/dbase.ver").c_str(), &st);
            files.emplace_back(file_text(dir + "/dbase.ver"), st.st_ino);
        }
        return files;
    };
    auto markers = marker_files();
    RUN(plain, false, expect_populated, "");
    EXPECT_TRUE(marker_files() == markers);
    const std::pair<const char *, void (*)()> changes[] = {
            {"a record put", [] { globals::sigdb().put(test_signature(), 8); }},
            {"a class entered into the table of a file",
             [] { object_file(mgrs::edbase().sig_path).same_record(mgrs::str_mgr(), {}); }},
            {"a manager's file made anew",
             [] {
                 mgrs::str_mgr().class_code("fresh");
                 mgrs::str_mgr().save(mgrs::edbase().str_path);
             }},
            {"a file the directory lacked made", [] { object_file(mgrs::edbase().type_path).close(); }},
    };
    for (const auto &change : changes) {
        SCOPED_TRACE(change.first);
        SetUp();
        RUN(plain, false, populate, "");
        RUN(
                plain, false,
                [&] {
                    change.second();
                    _exit(0);  // killed before the save
                },
                "");
        EXPECT_FALSE(has(group, "dbase.ver"));
        EXPECT_FALSE(has(plain, "dbase.ver"));
    }
}

TEST_F(edbase_runs, finish_mode_clears_all_fourteen_files) {
    RUN(plain, false, populate, "");
    for (int i = 1; i <= 14; i++)
        write_file((i <= 4 || i == 14 ? group : plain) + "/edb12_" + std::to_string(i) + ".db", "x");
    write_file(plain + "/edb12_12.db.new", "x");  // left by a run killed while it compacted
    RUN(plain, true, nothing, "");
    EXPECT_FALSE(has(plain, "edb12_12.db.new"));
    for (int i = 1; i <= 14; i++)
        if (i != 4) {
            EXPECT_FALSE(
                    has(i <= 4 || i == 14 ? group : plain, ("edb12_" + std::to_string(i) + ".db").c_str()));
        }
    EXPECT_EQ(file_text(group + "/edb12_4.db").size(), 256u);  // the signature store opened anew
    EXPECT_EQ(marker_item(plain + "/dbase.ver", 0), static_cast<uint32_t>(edbase::version));
}

TEST_F(edbase_runs, cluster_built_against_another_group_state_is_rebuilt) {
    RUN(plain, false, populate, "");
    RUN(optimised, false, nothing, "");  // the group unchanged: both clusters stay trusted
    RUN(plain, false, nothing, "");
    EXPECT_TRUE(has(plain, "edb12_12.db"));
    RUN(
            optimised, false,
            [] {
                test_signature changed;
                changed.result = 5;
                globals::sigdb().put(changed, 7);  // a feature's signature changed in the optimised run
            },
            "");
    RUN(plain, false, nothing, "");
    EXPECT_FALSE(has(plain, "edb12_12.db"));
    EXPECT_TRUE(has(group, "edb12_1.db"));
    EXPECT_EQ(marker_item(plain + "/dbase.ver", 1), marker_item(group + "/dbase.ver", 1));
}

// Each kind of database file damaged in turn: truncated, emptied, bytes flipped, a foreign file
// under its name. A file whose size or header differs from what the marker and the format say is
// found at the open, with a warning, and the directory is cleared; a flipped byte is found when
// what holds it is read (the run then ends unsaved), or means nothing: what is read back is
// never other than what was stored.
struct damage_case {
    std::string dir;
    const char *file;
};

TEST_F(edbase_runs, damaged_files_are_never_trusted) {
    const damage_case cases[] = {
            {group, "edb12_1.db"}, {group, "edb12_4.db"}, {plain, "edb12_11.db"}, {plain, "edb12_12.db"}};
    for (const auto &c : cases) {
        std::string path = c.dir + "/" + c.file;
        SetUp();
        RUN(plain, false, populate, "");
        std::string good = file_text(path);
        std::string markers[2] = {file_text(group + "/dbase.ver"), file_text(plain + "/dbase.ver")};
        auto restore_markers = [&] {
            write_file(group + "/dbase.ver", markers[0]);
            write_file(plain + "/dbase.ver", markers[1]);
        };
        auto damaged_run = [&](const std::string &bytes) {
            SCOPED_TRACE(path);
            write_file(path, bytes);
            restore_markers();
            RUN(plain, false, nothing, "damaged");
            // The signature store is opened anew in every run.
            if (std::string(c.file) == "edb12_4.db")
                EXPECT_EQ(fs::file_size(path), 256u);
            else
                EXPECT_FALSE(fs::exists(path));
            EXPECT_FALSE(has(plain, "edb12_12.db"));
            RUN(plain, false, populate, "");  // rebuilt
            good = file_text(path);
            markers[0] = file_text(group + "/dbase.ver");
            markers[1] = file_text(plain + "/dbase.ver");
        };
        damaged_run(good.substr(0, good.size() / 2));
        damaged_run(good.substr(0, good.size() - 3));
        damaged_run("");
        damaged_run("dbase: a foreign file under the name of a database file\n" + std::string(300, 'x'));
        // A byte flipped, or the 512-byte block that holds it zeroed (a node of the key index, a
        // page of the class table or part of a record): found where it is read, or read back as stored.
        auto read_back_or_found = [&](const std::string &bytes) {
            SCOPED_TRACE(path);
            write_file(path, bytes);
            restore_markers();
            RUN(
                    plain, false,
                    [&] {
                        try {
                            if (fs::exists(path)) expect_populated();
                        } catch (const std::exception &) {
                            _exit(0);  // found: the run saves nothing
                        }
                    },
                    "");
            SetUp();
            RUN(plain, false, populate, "");
            good = file_text(path);
            markers[0] = file_text(group + "/dbase.ver");
            markers[1] = file_text(plain + "/dbase.ver");
        };
        for (size_t at = 256; at < good.size(); at += good.size() / 20 + 1) {
            std::string flipped = good;
            flipped[at] ^= 0x5a;
            read_back_or_found(flipped);
            std::string zeroed = good;
            size_t block = at / 512 * 512;
            std::fill(zeroed.begin() + block, zeroed.begin() + std::min(block + 512, zeroed.size()), '\0');
            read_back_or_found(zeroed);
        }
    }
}

}  // namespace
