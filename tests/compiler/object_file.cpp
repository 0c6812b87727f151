// Object files rewritten compactly: a file whose records moved again and again stays near the
// size of a fresh file with the same contents, and reads back the same records and classes;
// the trust check of a file.
#include "object_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <memory>

#include "rt_bridge.h"
#include "runtime_environment.h"
#include "test_signature.h"

namespace {

const char *path = "cycles.db", *fresh_path = "fresh.db";
const int32_t large_key = 42;

// A second class beside the signature: a list of integers, many of them zero.
struct test_items : persistent {
    std::vector<int32_t> items;
    const char *class_name() const override { return "test_items"; }
    void write(record_writer &w) const override { w.integers(items); }
    void read(record_reader &r) override { items = r.integers(); }
};
persistent_class<test_items> test_items_registered("test_items", "items");

struct stat_info {
    off_t size;
    ino_t inode;
};

stat_info info(const char *p) {
    struct stat s {};
    stat(p, &s);
    return {s.st_size, s.st_ino};
}

// The record of a key in a cycle: two classes in turn, of sizes that change from cycle to cycle,
// so that every rewrite moves the record; the large key is stored plain and streamed.
std::unique_ptr<persistent> record(int32_t key, int cycle) {
    if (key % 2) {
        auto s = std::make_unique<test_signature>();
        s->arguments.assign(3 + (key + cycle) % 17, key * 1000 + cycle);
        s->result = cycle;
        return s;
    }
    auto d = std::make_unique<test_items>();
    size_t n = key == large_key ? 20000 + cycle % 7 : 10 + (key * 7 + cycle) % 50;
    for (size_t i = 0; i < n; i++) d->items.push_back(i % 3 ? 0 : static_cast<int32_t>(key + i + cycle));
    return d;
}

bool same(const persistent &a, const persistent &b) {
    if (std::string(a.class_name()) != b.class_name()) return false;
    if (auto s = dynamic_cast<const test_signature *>(&a)) {
        const auto &t = static_cast<const test_signature &>(b);
        return s->arguments == t.arguments && s->result == t.result;
    }
    return static_cast<const test_items &>(a).items == static_cast<const test_items &>(b).items;
}

// Writes every step-th key from the first; last_cycle records which cycle wrote each key.
void write_all(const char *p, object_file::mode m, int cycle, int32_t from, int32_t step,
               std::map<int32_t, int> &last_cycle) {
    object_file f(p, m);
    for (int32_t key = from; key <= large_key; key += step) {
        f.put(key, *record(key, cycle));
        last_cycle[key] = cycle;
    }
    f.close();
}

TEST(object_file, edit_cycles_stay_within_twice_a_fresh_file_and_read_back_equal) {
    unlink(path);
    std::map<int32_t, int> last_cycle;
    write_all(path, object_file::truncate, 0, 1, 1, last_cycle);
    write_file(std::string(path) + ".new", "left by a run killed while it compacted");
    bool shrank = false;
    for (int cycle = 1; cycle <= 100; cycle++) {
        off_t before = info(path).size;
        write_all(path, object_file::keep, cycle, 1 + cycle % 3, 3, last_cycle);  // a third of the keys
        shrank = shrank || info(path).size < before;
    }
    EXPECT_TRUE(shrank);
    unlink(fresh_path);
    {
        object_file f(fresh_path);
        for (auto [key, cycle] : last_cycle) f.put(key, *record(key, cycle));
        f.close();
    }
    EXPECT_LE(info(path).size, 2 * info(fresh_path).size);
    object_file f(path), g(fresh_path);
    for (int32_t key = 1; key <= large_key; key++) {
        auto a = f.item(key), b = g.item(key);
        ASSERT_TRUE(a && b) << key;
        EXPECT_TRUE(same(*a, *b)) << key;
    }
    f.check();
    f.close();
    g.close();
}

TEST(object_file, a_file_mostly_live_is_kept_in_place) {
    unlink(path);
    std::map<int32_t, int> last_cycle;
    write_all(path, object_file::truncate, 0, 1, 1, last_cycle);
    stat_info first = info(path);
    write_all(path, object_file::keep, 1, 1, 20, last_cycle);  // three records move: far less than what lives
    EXPECT_EQ(info(path).inode, first.inode);
    EXPECT_GT(info(path).size, first.size);
}

// The live bytes that a close records, kept as records were put and moved and carried from one
// open to the next (and through a compaction), are those that a walk of the file counts.
TEST(object_file, the_live_bytes_kept_from_close_to_close_are_those_a_walk_counts) {
    unlink(path);
    std::map<int32_t, int> last_cycle;
    write_all(path, object_file::truncate, 0, 1, 1, last_cycle);
    int compactions = 0;
    for (int cycle = 1; cycle <= 30; cycle++) {
        ino_t before = info(path).inode;
        write_all(path, object_file::keep, cycle, 1 + cycle % 3, 3, last_cycle);
        compactions += info(path).inode != before;
        auto kept = object_file::recorded_space(path);
        ASSERT_TRUE(kept) << cycle;
        int32_t h = rt_bridge::object_file_open(path, true, false);
        auto [used, walked] = rt_bridge::object_file_space(h);
        rt_bridge::object_file_close(h);
        EXPECT_EQ(kept->used, used) << cycle;
        EXPECT_EQ(kept->live, walked) << cycle;
    }
    EXPECT_GT(compactions, 0);
}

// The trust check reads each record's bytes and check value and the class table, without
// rebuilding the graphs: it refuses a record changed after it was written, and a class that
// this compiler would read with another layout.
TEST(object_file, the_check_refuses_a_changed_record_and_a_class_of_another_layout) {
    {
        object_file f(path, object_file::truncate);
        f.put(1, *record(1, 0));
        f.put(2, *record(2, 0));
        f.close();
    }
    object_file sound(path);
    EXPECT_NO_THROW(sound.check());
    sound.close();

    record_bytes changed;
    {
        object_file f(path);
        changed = f.bytes(2);
        f.close();
    }
    changed[changed.size() / 2] ^= 0x5a;
    int32_t h = rt_bridge::object_file_open(path, true, false);
    rt_bridge::object_file_put(h, 3, changed);
    rt_bridge::object_file_close(h);
    object_file damaged(path);
    EXPECT_THROW(damaged.check(), damaged_record);
    damaged.close();

    object_file(path, object_file::truncate).close();
    h = rt_bridge::object_file_open(path, true, false);
    rt_bridge::object_file_class_id(h, "test_items", "elements");
    rt_bridge::object_file_close(h);
    object_file other_layout(path);
    EXPECT_THROW(other_layout.check(), damaged_record);
    other_layout.close();
}

}  // namespace
