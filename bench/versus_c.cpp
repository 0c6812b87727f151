// Generated programs against the same algorithms written by hand in C: each program of
// bench/versus_c is compiled by ulc (debug form, and optimised with "-o") and built by ulcb,
// its hand-written C file, which allocates with malloc and frees, by the same C compiler with
// the same options; each process run is timed by the processor time it used, which a loaded
// machine disturbs less than elapsed time. Counters per program, of five runs of each form
// taken in turn: "hand_s" and "optimised_s", the fastest run of the hand-written and the
// optimised form; "vs_hand" and "debug_vs_hand", the optimised and the debug form's fastest
// over the hand-written one's; "hand_MiB" and "optimised_MiB", their peak resident sizes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "child_run.h"

namespace fs = std::filesystem;

namespace {

// The C compiler line for both sides: the default "quorv" line, optimising.
const std::string c_compiler = "cc -std=gnu17 -fwrapv -O2";

const fs::path sources = fs::path(BENCH_SOURCE_DIR) / "versus_c";
const fs::path work = fs::temp_directory_path() / "versus_c_bench";

enum form { hand, debug, optimised };
const char *const form_names[] = {"hand", "debug", "optimised"};

std::string read(const fs::path &path) {
    std::ostringstream text;
    text << std::ifstream(path).rdbuf();
    return text.str();
}

bool run(const fs::path &dir, const std::string &command) {
    return std::system(("cd '" + dir.string() + "' && " + command + " > build.log 2>&1").c_str()) == 0;
}

// Builds the program once per form, in a directory of its own; false with a reason if a step fails.
bool build(const std::string &program, form f, const fs::path &dir, std::string &failure) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const auto &entry : fs::directory_iterator(sources / program))
        fs::copy_file(entry.path(), dir / entry.path().filename());
    if (f == hand) {
        if (!run(dir, c_compiler + " " + program + ".c -o " + program)) failure = "cc";
        return failure.empty();
    }
    std::ofstream(dir / "quorv") << "compiler : " << c_compiler << "\nlinker   : cc\nmake     : make\nansi\n";
    std::string env = "KESTAVIN=" KESTAVIN_DIR " ";
    if (!run(dir, env + KESTAVIN_DIR "bin/ulc " + (f == optimised ? "-o " : "") + program))
        failure = "ulc";
    else if (!run(dir, KESTAVIN_DIR "bin/ulcb -j 2"))
        failure = "ulcb";
    if (!failure.empty()) failure += ": " + read(dir / "build.log");
    return failure.empty();
}

// One run of a program in its directory, standard output into "run.out": the processor
// seconds it used (-1 when it could not run or failed) and its peak resident size.
struct run_figures {
    double seconds = -1;
    double peak_mib = 0;
};

run_figures run_program(const fs::path &dir, const std::string &program) {
    child_figures c = run_child(dir, {(dir / program).string()}, "run.out");
    run_figures figures;
    if (!c.succeeded) return figures;
    figures.seconds = c.cpu_seconds;
    figures.peak_mib = static_cast<double>(c.peak_kb) / 1024.0;
    return figures;
}

// The three forms of a program run in turn in every iteration, so that a change of the
// machine's load touches them alike; each form's figures are those of its fastest run, its
// peak resident size the largest of its runs.
void versus_c(benchmark::State &state, const std::string &program) {
    const form forms[] = {hand, debug, optimised};
    fs::path dirs[3];
    run_figures best[3];
    std::string outputs[3];
    for (int f = 0; f < 3; f++) {
        dirs[f] = work / (program + "." + form_names[forms[f]]);
        std::string failure;
        if (!build(program, forms[f], dirs[f], failure)) {
            state.SkipWithError(failure.c_str());
            return;
        }
    }
    for (auto _ : state) {
        double total = 0;
        for (int f = 0; f < 3; f++) {
            run_figures r = run_program(dirs[f], program);
            if (r.seconds < 0) {
                state.SkipWithError((std::string(form_names[forms[f]]) + " form failed").c_str());
                return;
            }
            total += r.seconds;
            if (best[f].seconds < 0 || r.seconds < best[f].seconds) best[f].seconds = r.seconds;
            best[f].peak_mib = std::max(best[f].peak_mib, r.peak_mib);
            outputs[f] = read(dirs[f] / "run.out");
        }
        state.SetIterationTime(total);
    }
    for (int f = 1; f < 3; f++)
        if (outputs[f] != outputs[0]) {
            state.SkipWithError((std::string(form_names[forms[f]]) + " output " + outputs[f] +
                                 " differs from the hand-written " + outputs[0])
                                        .c_str());
            return;
        }
    state.counters["hand_s"] = best[0].seconds;
    state.counters["optimised_s"] = best[2].seconds;
    state.counters["vs_hand"] = best[2].seconds / best[0].seconds;
    state.counters["debug_vs_hand"] = best[1].seconds / best[0].seconds;
    state.counters["hand_MiB"] = best[0].peak_mib;
    state.counters["optimised_MiB"] = best[2].peak_mib;
}

const int registered = [] {
    for (const char *program :
         {"arith", "linked", "words", "rounds", "recursion", "churn", "middle", "arrays", "strings",
          "compares", "texts", "biglist"})
        benchmark::RegisterBenchmark(program, versus_c, std::string(program))
                ->UseManualTime()
                ->Iterations(5)
                ->Unit(benchmark::kMillisecond);
    return 0;
}();

}  // namespace
