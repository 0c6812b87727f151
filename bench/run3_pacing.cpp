// The collector's pacing: a program grows a linked list to N live nodes (blocks of 40 bytes)
// while it makes 200 short-lived objects (blocks of 32 bytes) per node, for N = 10,000 to
// 80,000. With marking paced by the live size, the time per allocation stays about flat as N
// grows, and the heap stays near 1.5 times its live size.
//
// Each run goes in a child process of its own, so that every N starts with a fresh heap and
// its peak resident size is its own: the child's maximum resident set as wait4 reports it
// (ru_maxrss), which includes the process's base (code, C library, the benchmark library).
// The child times the scenario with its process CPU clock and sends the figures back; the
// figure per allocation is that of the fastest of its runs, the least disturbed by other load.
// Counters: "ns_per_alloc" (nodes and temporaries), "peak_MiB", "limit_MiB" (3 × live bytes +
// collection threshold + 16 MiB), "live_MiB" (the nodes' block bytes), "collections".
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdio>
#include <ctime>

extern "C" {
#include "runtime.h"
}

namespace {

constexpr long kTemporariesPerNode = 200;
constexpr long kNodeBlock = 40;

struct node {
    OBJREF next;
    INTEGER value, square, tag;
};  // with its header, 40 bytes
struct temp {
    OBJREF link;
    INTEGER value;
};  // with its header, 32 bytes

ECDESC node_class, node_twin, temp_class, temp_twin;
INTEGER reference_offsets[2] = {0, -1};

void initialise_node(OBJREF obj) { static_cast<node *>(obj)->next = VOIDREF; }
void initialise_temp(OBJREF obj) { static_cast<temp *>(obj)->link = VOIDREF; }

// What ST<n> does for a class of that size whose first attribute is a reference.
void set_up(ECDESC *cd, ECDESC *twin, INTEGER number, INTEGER size, const char *name,
            void (*initialise)(OBJREF)) {
    cd->f1 = number;
    cd->f3 = size;
    cd->f5 = reference_offsets;
    cd->f12 = const_cast<char *>(name);
    cd->f13 = initialise;
    cd->f14 = RT_null;
    cd->f20 = const_cast<char *>(" o");
    cd->f9 = twin;
    OS_memcpy(twin, cd, sizeof(ECDESC));
    twin->f6 = true;
    RTMM_notify(cd, twin);
}

struct figures {
    double seconds;
    size_t collections;
    long checked;  // nodes found intact at the end
};

double cpu_seconds() {
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

// The scenario in the form of generated code: the routine's frame holds the list and the
// object just made.
figures grow(long n) {
    OBJREF _o[2] = {VOIDREF, VOIDREF};
    RTF root = {_o, 2, 0, nullptr, 0};
    RTMM_set_root(&root);
    double begin = cpu_seconds();
    for (long i = 1; i <= n; i++) {
        _o[1] = RTMM_create(&node_class);
        auto *x = static_cast<node *>(_o[1]);
        x->next = _o[0];
        x->value = (INTEGER)i;
        x->square = (INTEGER)(i * i % 65521);
        x->tag = (INTEGER)-i;
        _o[0] = _o[1];
        for (long k = 0; k < kTemporariesPerNode; k++) {
            _o[1] = RTMM_create(&temp_class);
            static_cast<temp *>(_o[1])->value = (INTEGER)k;
        }
    }
    figures f = {cpu_seconds() - begin, RTMM_collections(), 0};
    for (OBJREF c = _o[0]; c != VOIDREF; c = static_cast<node *>(c)->next) {
        auto *x = static_cast<node *>(c);
        long i = n - f.checked;
        if (x->value != i || x->square != i * i % 65521 || x->tag != -i) break;
        f.checked++;
    }
    RTMM_set_root(nullptr);
    return f;
}

void BM_paced_growth(benchmark::State &state) {
    const long n = state.range(0);
    figures f = {}, fastest = {};
    long peak_kib = 0;
    for (auto _ : state) {
        int pipe_ends[2];
        if (pipe(pipe_ends) != 0) {
            state.SkipWithError("pipe failed");
            return;
        }
        pid_t child = fork();
        if (child == 0) {
            close(pipe_ends[0]);
            RT_start(0, nullptr);
            set_up(&node_class, &node_twin, 1, sizeof(node), "node", initialise_node);
            set_up(&temp_class, &temp_twin, 2, sizeof(temp), "temp", initialise_temp);
            RTMM_run();
            figures mine = grow(n);
            ssize_t written = write(pipe_ends[1], &mine, sizeof mine);
            _exit(written == (ssize_t)sizeof mine ? 0 : 1);
        }
        close(pipe_ends[1]);
        ssize_t got = read(pipe_ends[0], &f, sizeof f);
        close(pipe_ends[0]);
        int status = 0;
        rusage usage = {};
        if (child < 0 || wait4(child, &status, 0, &usage) != child || got != (ssize_t)sizeof f ||
            status != 0) {
            state.SkipWithError("child run failed");
            return;
        }
        state.SetIterationTime(f.seconds);
        if (fastest.seconds == 0 || f.seconds < fastest.seconds) fastest = f;
        if (usage.ru_maxrss > peak_kib) peak_kib = usage.ru_maxrss;
    }
    if (f.checked != n || fastest.checked != n) state.SkipWithError("a live node lost its attributes");
    const double mib = 1024.0 * 1024.0;
    double live = (double)(n * kNodeBlock);
    state.counters["ns_per_alloc"] = fastest.seconds * 1e9 / (double)(n * (kTemporariesPerNode + 1));
    state.counters["peak_MiB"] = (double)peak_kib * 1024.0 / mib;
    state.counters["live_MiB"] = live / mib;
    state.counters["limit_MiB"] = (3 * live + (double)RTMM_threshold) / mib + 16;
    state.counters["collections"] = (double)f.collections;
}

}  // namespace

BENCHMARK(BM_paced_growth)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(10)
        ->Arg(10000)
        ->Arg(20000)
        ->Arg(40000)
        ->Arg(80000);
