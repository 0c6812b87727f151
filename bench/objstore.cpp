// The object store and the page cache against the raw C library: storing and retrieving a
// graph of one million small objects against fwrite/fread of as many bytes, and reading
// 100 MB through the page cache against read(2).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

extern "C" {
#include "runtime.h"
}

namespace {

// The order and sizes of the members are repeated by hand in cell_offsets, where 8 puts Evalue
// right behind an eight-byte reference, so a change here has to be made there too.
struct ECA_cell {
    OBJREF Enext;
    INTEGER Evalue;
};

ECDESC ECD_cell, EECD_cell;
INTEGER cell_refs[] = {0, -1};
INTEGER cell_offsets[] = {0, 8};
const char *cell_names[] = {"next", "value"};

// Sets the link alone and leaves Evalue as the allocation gave it; both descriptors carry this
// routine in f13.
void ECR_cell(OBJREF o) { static_cast<ECA_cell *>(o)->Enext = VOIDREF; }

// Both benchmarks call this first, and the static flag keeps the runtime start and the
// registration of the descriptors to one time per process, whichever benchmark runs first. name
// and argv are static so that pointers to them stay valid after the return.
void start() {
    static bool started = false;
    if (started) return;
    started = true;
    static char name[] = "bench_objstore";
    static char *argv[] = {name, nullptr};
    RT_start(1, argv);
    ECD_cell.f1 = 2;
    ECD_cell.f3 = sizeof(ECA_cell);
    ECD_cell.f5 = cell_refs;
    ECD_cell.f12 = const_cast<char *>("cell");
    ECD_cell.f13 = ECR_cell;
    ECD_cell.f14 = RT_null;
    ECD_cell.f20 = const_cast<char *>(" oi");
    ECD_cell.f21 = cell_offsets;
    ECD_cell.f22 = const_cast<char **>(cell_names);
    ECD_cell.f9 = &EECD_cell;
    // The copy comes after the fields above are set, so the two descriptors differ only in f6; a
    // field set on ECD_cell below this line would not reach EECD_cell. The copied f9 makes
    // EECD_cell point to itself.
    EECD_cell = ECD_cell;
    EECD_cell.f6 = true;
    RTMM_notify(&ECD_cell, &EECD_cell);
    RTMM_run();
    // the graphs live in C variables, which the collector does not see
    RTMM_collection_off();
}

double seconds_since(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

constexpr int kObjects = 1000000;

// One million cells in a chain, stored under a key and read back; then the same number of
// bytes (the record's length) written with fwrite and read with fread.
void BM_graph_store_and_retrieve(benchmark::State &state) {
    start();
    ECA_cell *first = static_cast<ECA_cell *>(RTMM_create(&ECD_cell)), *c = first;
    // The first cell exists already, so counting from 1 gives exactly kObjects cells; c stays on
    // the last one, which makes each append a single assignment.
    for (int i = 1; i < kObjects; i++) {
        auto *next = static_cast<ECA_cell *>(RTMM_create(&ECD_cell));
        next->Evalue = i;
        c->Enext = next;
        c = next;
    }
    // Leaves an empty file for the first round, whatever was there under that name; later rounds
    // put under the same key into the file as the round before left it.
    std::FILE *f = std::fopen("bench_graph.db", "wb");
    std::fclose(f);
    double store = 0, retrieve = 0, raw_write = 0, raw_read = 0;
    std::vector<char> bytes;
    for (auto _ : state) {
        auto t = std::chrono::steady_clock::now();
        INTEGER h = RTFM_open("bench_graph.db", "rw", 0);
        RTFM_connect_object_file(h);
        RST3_put(h, first, 1);
        // The close is inside the timed part, as fclose is in the raw part, so work put off until
        // then is counted on both sides.
        RTFM_close(h);
        store += seconds_since(t);
        t = std::chrono::steady_clock::now();
        h = RTFM_open("bench_graph.db", "r", 0);
        RTFM_connect_object_file(h);
        OBJREF back = RST3_get(h, 1);
        RTFM_close(h);
        benchmark::DoNotOptimize(back);
        retrieve += seconds_since(t);

        long length = RTFS_file_count("bench_graph.db");
        bytes.assign(static_cast<size_t>(length), 'x');
        t = std::chrono::steady_clock::now();
        f = std::fopen("bench_raw.bin", "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        raw_write += seconds_since(t);
        t = std::chrono::steady_clock::now();
        f = std::fopen("bench_raw.bin", "rb");
        size_t got = std::fread(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        benchmark::DoNotOptimize(got);
        raw_read += seconds_since(t);
    }
    // Three rounds handle 3,000,000 cells: if their stores take 1.5 s together, stored_per_s is
    // 2,000,000. The ratios need no such factor, since their sums cover the same rounds.
    double n = static_cast<double>(kObjects) * static_cast<double>(state.iterations());
    state.counters["stored_per_s"] = benchmark::Counter(n / store);
    state.counters["retrieved_per_s"] = benchmark::Counter(n / retrieve);
    state.counters["store_vs_fwrite"] = store / raw_write;
    state.counters["retrieve_vs_fread"] = retrieve / raw_read;
    state.counters["ratio_vs_fwrite_fread"] = (store + retrieve) / (raw_write + raw_read);
    std::remove("bench_graph.db");
    std::remove("bench_raw.bin");
}
BENCHMARK(BM_graph_store_and_retrieve)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// 100 MB read in 64 KB pieces through the page cache, then with read(2).
void BM_sequential_read(benchmark::State &state) {
    start();
    constexpr long kSize = 100L << 20;
    constexpr int kPiece = 1 << 16;
    static std::vector<char> piece(kPiece, 'p');
    std::FILE *f = std::fopen("bench_seq.bin", "wb");
    // 1,600 pieces of 65,536 bytes make exactly the 104,857,600 of kSize; a piece size that does
    // not divide it would make the file longer than the 100 MB the rate below counts on.
    for (long done = 0; done < kSize; done += kPiece) std::fwrite(piece.data(), 1, kPiece, f);
    std::fclose(f);
    double cached = 0, direct = 0;
    for (auto _ : state) {
        auto t = std::chrono::steady_clock::now();
        INTEGER h = RTFM_open("bench_seq.bin", "r", 0);
        long total = 0;
        for (INTEGER n; (n = RTFM_read(h, piece.data(), kPiece)) > 0;) total += n;
        RTFM_close(h);
        cached += seconds_since(t);
        t = std::chrono::steady_clock::now();
        int fd = open("bench_seq.bin", O_RDONLY);
        for (ssize_t n; (n = read(fd, piece.data(), kPiece)) > 0;) total += n;
        close(fd);
        direct += seconds_since(t);
        benchmark::DoNotOptimize(total);
    }
    state.counters["MB_per_s_cached"] = benchmark::Counter(100.0 * state.iterations() / cached);
    state.counters["ratio_vs_read"] = cached / direct;
    std::remove("bench_seq.bin");
}
BENCHMARK(BM_sequential_read)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
