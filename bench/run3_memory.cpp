// Object memory of run3 against the C library's malloc/free, and the collector's marking speed.
//
// allocation: 10 million small objects of block sizes 24 to 64 bytes; every 100th is kept in
// one of `slots` frame slots (the one it replaces becomes garbage), and collections run on
// the way. With 64 slots about 1 % of the heap is alive at a collection; with 1000 slots the
// kept objects pin about one chunk each and some 6 % of the heap is alive. The malloc/free run
// makes and frees blocks of the same sizes in the same pattern, freeing each object as soon
// as it is garbage; its time is the reference for the ratio that the run3 benchmark reports
// ("ratio": run3 / malloc, thread CPU time of the same run).
//
// marking: one collection over a linked list of 1 million live objects; "ns_per_live".
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>

extern "C" {
#include "runtime.h"
}

namespace {

constexpr int kClasses = 6;  // block sizes 24, 32, ..., 64
constexpr long kObjects = 10000000;
constexpr int kKeepEvery = 100;
constexpr int kMaxSlots = 1000;
constexpr long kLiveList = 1000000;

struct cell {
    OBJREF next;
};  // the first attribute; the rest of each object is unused

ECDESC descriptors[kClasses], twins[kClasses];
INTEGER reference_offsets[2] = {0, -1};
char names[kClasses][8];

void initialise_cell(OBJREF obj) { static_cast<cell *>(obj)->next = VOIDREF; }

// What ST<n> does for a class whose first attribute is a reference and whose objects take
// 24 + 8 * i bytes with their header.
void set_up_classes() {
    static bool done = false;
    if (done) return;
    done = true;
    RT_start(0, nullptr);
    for (int i = 0; i < kClasses; i++) {
        ECDESC *cd = &descriptors[i];
        std::snprintf(names[i], sizeof names[i], "c%d", i);
        cd->f1 = i + 1;
        cd->f3 = 8 + 8 * i;
        cd->f5 = reference_offsets;
        cd->f12 = names[i];
        cd->f13 = initialise_cell;
        cd->f14 = RT_null;
        cd->f20 = const_cast<char *>(" o");
        cd->f9 = &twins[i];
        OS_memcpy(&twins[i], cd, sizeof(ECDESC));
        twins[i].f6 = true;
        RTMM_notify(cd, &twins[i]);
    }
    RTMM_run();
}

double cpu_seconds() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

std::map<long, double> malloc_seconds;  // by slot count

void BM_malloc_free(benchmark::State &state) {
    const int kSlots = (int)state.range(0);
    static void *slots[kMaxSlots];
    double seconds = 0;
    for (auto _ : state) {
        double begin = cpu_seconds();
        int slot = 0;
        for (long n = 0; n < kObjects; n++) {
            auto *c = static_cast<cell *>(std::malloc(24 + 8 * (n % kClasses)));
            c->next = nullptr;
            benchmark::DoNotOptimize(c);
            if (n % kKeepEvery == 0) {
                std::free(slots[slot]);
                slots[slot] = c;
                slot = (slot + 1) % kSlots;
            } else
                std::free(c);
        }
        for (auto &s : slots) {
            std::free(s);
            s = nullptr;
        }
        seconds += cpu_seconds() - begin;
    }
    seconds /= (double)state.iterations();
    malloc_seconds[kSlots] = seconds;
    state.counters["ns_per_object"] = seconds * 1e9 / (double)kObjects;
}

// The routine that makes the objects, in the form of generated code: its frame holds the slots.
void make_objects(RTF *_cf, int kSlots) {
    OBJREF _o[kMaxSlots];
    RTF _mf;
    for (auto &o : _o) o = VOIDREF;
    RTF_sl(kSlots, _o, _cf);
    int slot = 0;
    for (long n = 0; n < kObjects; n++) {
        OBJREF c = RTMM_create(&descriptors[n % kClasses]);
        benchmark::DoNotOptimize(c);
        if (n % kKeepEvery == 0) {
            _o[slot] = c;
            slot = (slot + 1) % kSlots;
        }
    }
    RTF_return;
}

void BM_run3_create(benchmark::State &state) {
    set_up_classes();
    RTF root = {nullptr, 0, 0, nullptr, 0};
    RTMM_set_root(&root);
    const int kSlots = (int)state.range(0);
    double seconds = 0;
    uint16_t epoch = RTMM_epoch;
    for (auto _ : state) {
        double begin = cpu_seconds();
        make_objects(&root, kSlots);
        seconds += cpu_seconds() - begin;
    }
    seconds /= (double)state.iterations();
    state.counters["ns_per_object"] = seconds * 1e9 / (double)kObjects;
    state.counters["ratio"] = malloc_seconds.count(kSlots) ? seconds / malloc_seconds[kSlots] : 0;
    state.counters["epoch_moved"] = RTMM_epoch != epoch;
    RTMM_set_root(nullptr);
}

void BM_run3_mark(benchmark::State &state) {
    set_up_classes();
    OBJREF _o[1] = {VOIDREF};
    RTF root = {_o, 1, 0, nullptr, 0};
    RTMM_set_root(&root);
    RTMM_threshold = SIZE_MAX;  // only the collections timed here
    for (long n = 0; n < kLiveList; n++) {
        OBJREF c = RTMM_create(&descriptors[0]);
        static_cast<cell *>(c)->next = _o[0];
        _o[0] = c;
    }
    double seconds = 0;
    for (auto _ : state) {
        double begin = cpu_seconds();
        RTMM_collect();
        seconds += cpu_seconds() - begin;
    }
    state.counters["ns_per_live"] = seconds * 1e9 / (double)state.iterations() / (double)kLiveList;
    RTMM_set_root(nullptr);
    RTMM_threshold = 300000;
}

}  // namespace

BENCHMARK(BM_malloc_free)->Unit(benchmark::kMillisecond)->Iterations(5)->Arg(64)->Arg(1000);
BENCHMARK(BM_run3_create)->Unit(benchmark::kMillisecond)->Iterations(5)->Arg(64)->Arg(1000);
BENCHMARK(BM_run3_mark)->Unit(benchmark::kMillisecond)->Iterations(20);
