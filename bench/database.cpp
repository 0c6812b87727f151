// Opening and closing a compilation database with 10,000 name codes and a relation of 100,000
// pairs, nothing changed, against reading the same files with read(2).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

#include "edbase.h"
#include "mgrs.h"
#include "object_file.h"
#include "one2many.h"
#include "page_mgr.h"
#include "rt_bridge.h"
#include "str_mgr.h"

namespace fs = std::filesystem;

namespace {

const std::string group = "bench_db.pdb", cluster = "bench_db.p";
const std::string owner_path = cluster + "/relation.db";

void build_database() {
    static bool built = false;
    if (built) return;
    built = true;
    static char name[] = "bench_database";
    static char *argv[] = {name, nullptr};
    rt_bridge::start(1, argv);
    for (auto d : {group, cluster}) {
        fs::remove_all(d);
        fs::create_directory(d);
    }
    edbase &db = mgrs::edbase();
    db.open(cluster, group);
    str_mgr names;
    names.make(db.str_path);
    for (int i = 0; i < 1000; i++) names.class_code("class_" + std::to_string(i));
    for (int i = 0; i < 9000; i++) names.string_code("feature_" + std::to_string(i));
    names.save(db.str_path);
    mgrs::page_mgr().make(db.page_path1, db.page_path2);
    one2many relation;
    relation.make(31);
    for (int i = 0; i < 100000; i++) relation.put(i % 5000, i);
    relation.flush();
    object_file owner(owner_path, object_file::truncate);
    owner.put(1, relation);
    owner.close();
    db.close();
}

// A run that changes nothing: trust the markers, load the name codes and the relation, read
// every pair, save the managers it loaded; nothing is written, and the markers stay.
void BM_open_and_close(benchmark::State &state) {
    build_database();
    size_t pairs = 0;
    for (auto _ : state) {
        edbase &db = mgrs::edbase();
        db.open(cluster, group);
        str_mgr names;
        names.make(db.str_path);
        mgrs::page_mgr().make(db.page_path1, db.page_path2);
        object_file owner(owner_path);
        auto relation = std::dynamic_pointer_cast<one2many>(owner.item(1));
        owner.close();
        pairs = 0;
        for (int32_t x = 0; x < 5000; x++) pairs += relation->image_of(x).size();
        relation->flush();
        names.save(db.str_path);
        mgrs::page_mgr().save(db.page_path1);
        db.close();
    }
    state.counters["pairs"] = static_cast<double>(pairs);
}
BENCHMARK(BM_open_and_close)->Unit(benchmark::kMillisecond);

// The floor: the same files read whole with read(2).
void BM_read_files(benchmark::State &state) {
    build_database();
    std::vector<std::string> files;
    for (auto d : {group, cluster})
        for (auto &e : fs::directory_iterator(d)) files.push_back(e.path());
    std::vector<char> buffer(1 << 20);
    size_t total = 0;
    for (auto _ : state) {
        total = 0;
        for (auto &f : files) {
            int fd = open(f.c_str(), O_RDONLY);
            for (ssize_t n; (n = read(fd, buffer.data(), buffer.size())) > 0;)
                total += static_cast<size_t>(n);
            close(fd);
        }
        benchmark::DoNotOptimize(total);
    }
    state.counters["bytes"] = static_cast<double>(total);
}
BENCHMARK(BM_read_files)->Unit(benchmark::kMillisecond);

}  // namespace
