// One class text of many small routines, of 1, 5 and 20 MB, compiled from an empty database
// (passes 0 to 3, without the C build): the peak resident size of the run against the bound
// of 12 times the text's size plus 64 MB, and the time per MB of text, which stays flat when
// the time is linear in the size. Times are the best of the iterations, since the machine
// may be shared.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "child_run.h"

namespace fs = std::filesystem;

namespace {

constexpr double mb = 1024.0 * 1024.0;

// Class BIG: routines of two arguments and a local, each with an assignment that calls the
// routine before it and a conditional, until the text has the size.
std::string class_text(size_t size) {
    std::ostringstream t;
    t << "class BIG\ncreation\n    make\nfeature\n    make is do end\n";
    for (int i = 0; static_cast<size_t>(t.tellp()) < size; i++) {
        t << "    r" << i << " (a, b: INTEGER): INTEGER is\n        local\n            k: INTEGER\n";
        t << "        do\n            k := a + b * 2";
        if (i > 0) t << " + r" << i - 1 << " (b, a)";
        t << "\n            if k > 10 then\n                Result := k - " << i
          << "\n            else\n                Result := b\n            end\n        end\n";
    }
    t << "end\n";
    return t.str();
}

struct run_figures {
    bool succeeded = false;
    double seconds = 0, cpu_seconds = 0;
    double peak_bytes = 0;  // the largest resident size of the run
};

// Runs ulc in the directory on the program "big".
run_figures run_ulc(const fs::path &dir) {
    setenv("KESTAVIN", KESTAVIN_DIR, 1);
    auto start = std::chrono::steady_clock::now();
    child_figures c = run_child(dir, {std::string(KESTAVIN_DIR) + "bin/ulc", "-c", "big"}, "/dev/null");
    run_figures f;
    f.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    f.cpu_seconds = c.cpu_seconds;
    f.peak_bytes = c.peak_kb * 1024.0;
    f.succeeded = c.succeeded;
    return f;
}

void large_class(benchmark::State &state) {
    const size_t size = static_cast<size_t>(state.range(0) * mb);
    fs::path dir = fs::temp_directory_path() / ("ulc_large_class_bench_" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::string text = class_text(size);
    std::ofstream(dir / "big.e") << text;
    std::ofstream(dir / "big.pdl")
            << "program big root big : \"make\" cluster \"$KESTAVIN/library/kernel\" end "
               "\".\" end end\n";
    run_figures best;
    best.seconds = best.cpu_seconds = 1e30;
    for (auto _ : state) {
        fs::remove_all(dir / "big.p");
        fs::remove_all(dir / "big.pdb");
        run_figures f = run_ulc(dir);
        if (!f.succeeded) {
            state.SkipWithError("the run failed");
            break;
        }
        state.SetIterationTime(f.seconds);
        best.seconds = std::min(best.seconds, f.seconds);
        best.cpu_seconds = std::min(best.cpu_seconds, f.cpu_seconds);
        best.peak_bytes = std::max(best.peak_bytes, f.peak_bytes);
    }
    fs::remove_all(dir);
    const double text_mb = text.size() / mb;
    state.counters["text_MB"] = text_mb;
    state.counters["peak_MB"] = best.peak_bytes / mb;
    state.counters["bound_MB"] = 12 * text_mb + 64;
    state.counters["peak_per_text"] = best.peak_bytes / text.size();
    state.counters["s"] = best.seconds;
    state.counters["s_per_MB"] = best.seconds / text_mb;
    state.counters["cpu_s_per_MB"] = best.cpu_seconds / text_mb;
}
BENCHMARK(large_class)->Arg(1)->Arg(5)->Arg(20)->UseManualTime()->Iterations(3)->Unit(benchmark::kSecond);

}  // namespace
