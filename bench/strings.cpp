// Strings from literals, changed once each, against strdup and one write of the same texts:
// the copy on first change against a plain copy at once. Prints the ratio as a counter.
//
// Character areas of n bytes made and dropped, each living in a ring of a hundred frame slots
// until the ring comes round to it, against calloc and free of the same sizes in the same
// pattern: where the object memory's storage blocks stop paying (RTMM_STORAGE_LIMIT).
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <csetjmp>

extern "C" {
#include "runtime.h"
}

namespace {

// Attributes as they lie from the object pointer on. The order and types must match the signature
// " iio" and the offset and name tables passed in start_runtime.
struct ECA_string {
    INTEGER Ecount;
    INTEGER Eh_code;
    OBJREF Especial;
};
struct ECA__c_zor_spec {
    INTEGER Ecount;
    CHARACTER Eexchg;
    BOOLEAN Elit;
    POINTER Estore;
};

ECDESC ECD_string, EECD_string, ECD__c_zor_spec, EECD__c_zor_spec;

void ECR_string(OBJREF obj) { static_cast<ECA_string *>(obj)->Especial = VOIDREF; }

// Fills cd, then copies it into ecd, so both share the same name and tables. The copy comes after
// f9 is set, so ecd's own f9 points to ecd itself; f6 is set after the copy and so differs between
// the two.
void set_up(ECDESC *cd, ECDESC *ecd, INTEGER number, INTEGER size, const char *name, const char *sig,
            INTEGER *offsets, const char **names, void (*init)(OBJREF), INTEGER *refs) {
    std::memset(cd, 0, sizeof *cd);
    cd->f1 = number;
    cd->f3 = size;
    cd->f12 = const_cast<char *>(name);
    cd->f13 = init;
    cd->f14 = RT_null;
    cd->f20 = const_cast<char *>(sig);
    cd->f21 = offsets;
    cd->f22 = const_cast<char **>(names);
    cd->f5 = refs;
    cd->f9 = ecd;
    std::memcpy(ecd, cd, sizeof *cd);
    ecd->f6 = true;
    RTMM_notify(cd, ecd);
}

RTF root_frame;

// Both benchmarks call this, and the flag lets the set-up happen once per process. The classes are
// announced between RT_start and RTMM_run.
void start_runtime() {
    static bool started = false;
    if (started) return;
    started = true;
    static char name[] = "bench_strings";
    static char *argv[] = {name, nullptr};
    RT_start(1, argv);
    // These tables are static because the descriptors keep pointers to them after this function
    // returns.
    static INTEGER s_offsets[] = {offsetof(ECA_string, Ecount), offsetof(ECA_string, Eh_code),
                                  offsetof(ECA_string, Especial)};
    static const char *s_names[] = {"count", "h_code", "special"};
    // Special is the one reference in a string; -1 ends the list.
    static INTEGER s_refs[] = {offsetof(ECA_string, Especial), -1};
    static INTEGER z_offsets[] = {offsetof(ECA__c_zor_spec, Ecount), offsetof(ECA__c_zor_spec, Eexchg),
                                  offsetof(ECA__c_zor_spec, Elit), offsetof(ECA__c_zor_spec, Estore)};
    static const char *z_names[] = {"count", "exchg", "lit", "store"};
    set_up(&ECD_string, &EECD_string, 10, sizeof(ECA_string), "string", " iio", s_offsets, s_names,
           ECR_string, s_refs);
    // No initialiser and no reference list: the area has no OBJREF attribute, as Estore is a plain
    // pointer.
    set_up(&ECD__c_zor_spec, &EECD__c_zor_spec, 13, sizeof(ECA__c_zor_spec), "_c_zor_spec", " icbp",
           z_offsets, z_names, nullptr, nullptr);
    RTMM_run();
    RTMM_set_root(&root_frame);
}

// The longest text, with a two-digit number, takes 35 characters and its null byte, so it fits in
// 40.
CHARACTER literal_table[16][40];
constexpr int STRINGS = 1000000;

double literal_strings() {
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < STRINGS; i++) {
        auto *s = static_cast<ECA_string *>(RTC2_create(literal_table[i & 15]));
        auto *area = static_cast<ECA__c_zor_spec *>(s->Especial);
        area->Eexchg = 'X';
        // The call takes just the area and an index, so the character travels in Eexchg, which
        // must be set first. This is the first change to the string, the one that costs a copy.
        RT_area_put(area, 0);
        benchmark::DoNotOptimize(area->Estore);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

double strdup_strings() {
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < STRINGS; i++) {
        char *s = strdup(reinterpret_cast<char *>(literal_table[i & 15]));
        s[0] = 'X';
        benchmark::DoNotOptimize(s);
        std::free(s);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_LiteralStringsAgainstStrdup(benchmark::State &state) {
    start_runtime();
    for (int k = 0; k < 16; k++)
        std::snprintf(reinterpret_cast<char *>(literal_table[k]), sizeof literal_table[k],
                      "literal text number %d of the table", k);
    // An exception raised by the run-time during the loop returns here with a nonzero setjmp
    // value, and the benchmark is reported as failed.
    RT_jmp_buf *env = RTC4_push();
    if (setjmp(env)) {
        state.SkipWithError("exception");
        return;
    }
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        double a = literal_strings(), b = strdup_strings();
        ours += a;
        theirs += b;
        // Only the run3 time counts as the benchmark's time; strdup shows up through the counters.
        state.SetIterationTime(a);
    }
    RTC4_pop();
    state.counters["strdup_s"] = theirs / static_cast<double>(state.iterations());
    // Both totals cover the same iterations, so the count cancels out; below 1 means run3 was
    // faster.
    state.counters["ratio"] = ours / theirs;
}

constexpr int AREAS = 2000000, RING = 100;

// n must be positive, since it is a divisor below. The ring is filled with VOIDREF before its
// frame is linked to the root, so a collection finds no stray pointers in it.
double run3_areas(INTEGER n) {
    OBJREF ring[RING];
    for (OBJREF &r : ring) r = VOIDREF;
    RTF frame = {ring, RING, 0, nullptr, 0};
    root_frame.link = &frame;
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < AREAS; i++) {
        OBJREF a = RTMM_create(&ECD__c_zor_spec);
        // Stored before RT_area_make, so that the object is already reachable if that call
        // collects. At i = 100 this overwrites slot 0 and the object made at i = 0 becomes
        // garbage.
        ring[i % RING] = a;
        RT_area_make(a, n);
        static_cast<char *>(static_cast<ECA__c_zor_spec *>(a)->Estore)[i % n] = 'x';
    }
    double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    // The frame lives on this function's stack, so the root must let go of it before the return.
    root_frame.link = nullptr;
    return t;
}

double calloc_areas(INTEGER n) {
    char *ring[RING] = {};
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < AREAS; i++) {
        // In the first round the slots are null, which free ignores; from i = 100 on, this frees
        // the block made a hundred steps earlier.
        std::free(ring[i % RING]);
        char *a = static_cast<char *>(std::calloc(1, static_cast<size_t>(n)));
        ring[i % RING] = a;
        a[i % n] = 'x';
        benchmark::DoNotOptimize(a);
    }
    // The last hundred blocks are freed before the clock is read, so their cost is counted.
    for (char *a : ring) std::free(a);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_AreasAgainstCalloc(benchmark::State &state) {
    start_runtime();
    INTEGER n = static_cast<INTEGER>(state.range(0));
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        double a = run3_areas(n), b = calloc_areas(n);
        ours += a;
        theirs += b;
        state.SetIterationTime(a);
    }
    state.counters["calloc_s"] = theirs / static_cast<double>(state.iterations());
    state.counters["ratio"] = ours / theirs;
}

}  // namespace

BENCHMARK(BM_AreasAgainstCalloc)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5)
        ->Arg(16)
        ->Arg(64)
        ->Arg(256)
        ->Arg(512)
        ->Arg(1024)
        ->Arg(2048)
        ->Arg(4096);
// With no fixed iteration count, the library picks one from the manual time, which is the run3
// side alone.
BENCHMARK(BM_LiteralStringsAgainstStrdup)->UseManualTime()->Unit(benchmark::kMillisecond);
