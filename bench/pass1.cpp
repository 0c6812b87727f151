// The whole compile (passes 0 to 3, without the C build) of a generated system of 200 classes
// and about 24,000 lines (parents, generic classes and their expansions, clients of the class
// library): lines per second on a full run, and the time of a rerun without change as a
// fraction of the full run, each both in wall-clock and CPU time, since the machine may be
// shared; the files of the cluster directory that a rerun and a one-body change rewrite; and
// the same system at 200, 1,000 and 4,000 classes: the cost per line as the system grows, the
// reruns against the full compile and against the least a rerun must do, and peak memory.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "child_run.h"
#include "generated_system.h"
#include "lower_bound.h"
#include "rt_bridge.h"

namespace fs = std::filesystem;

namespace {

constexpr int default_class_count = 200;

// The run-time library, for the lower bound's object-file reads: started once in this process.
void start_library() {
    static bool started = false;
    if (started) return;
    started = true;
    static char name[] = "bench_pass1";
    static char *argv[] = {name, nullptr};
    rt_bridge::start(1, argv);
}

struct system_dir {
    fs::path dir = fs::temp_directory_path() / ("ulc_pass1_bench_" + std::to_string(getpid()));
    std::map<std::string, size_t> lines;  // class name to the line count of its text
    explicit system_dir(int class_count = default_class_count) {
        write_generated_system(dir, class_count);
        for (const fs::path &cluster : clusters())
            for (auto &e : fs::directory_iterator(cluster)) {
                std::ifstream in(e.path());
                lines[e.path().stem().string()] = std::count(std::istreambuf_iterator<char>(in), {}, '\n');
            }
    }
    ~system_dir() { fs::remove_all(dir); }
    std::vector<fs::path> clusters() const {
        return {dir / "src", fs::path(KESTAVIN_DIR) / "library/kernel", fs::path(KESTAVIN_DIR) / "library/containers"};
    }

    // Runs ulc on the system; answers its standard output.
    std::string run() {
        setenv("KESTAVIN", KESTAVIN_DIR, 1);
        child_figures c = run_child(dir, {std::string(KESTAVIN_DIR) + "bin/ulc", "-c", "prog"}, "run.out");
        cpu_seconds = c.cpu_seconds;
        peak_kb = c.peak_kb;
        succeeded = c.succeeded;
        std::ifstream in(dir / "run.out");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    double cpu_seconds = 0;  // of the last run
    long peak_kb = 0;        // the last run's peak resident size
    bool succeeded = false;  // the last run ended with exit status 0
    void clear_database() {
        fs::remove_all(dir / "prog.p");
        fs::remove_all(dir / "prog.pdb");
    }
    // What a successful build leaves, so that a run lists only what changed.
    void mark_built() { std::ofstream(dir / "prog.p/cc.suc"); }
    // Each file of the cluster directory with its bytes and date.
    std::map<std::string, std::pair<std::string, int64_t>> cluster_files() {
        std::map<std::string, std::pair<std::string, int64_t>> files;
        for (auto &e : fs::directory_iterator(dir / "prog.p")) {
            struct stat st {};
            stat(e.path().c_str(), &st);
            std::ifstream in(e.path(), std::ios::binary);
            files[e.path().filename().string()] = {std::string(std::istreambuf_iterator<char>(in), {}),
                                                   st.st_mtim.tv_sec * 1000000000L + st.st_mtim.tv_nsec};
        }
        return files;
    }
    // Changes the body of one routine of class K55.
    void edit_one_body() {
        fs::path text = dir / "src/k55.e";
        std::ifstream in(text);
        std::string s(std::istreambuf_iterator<char>(in), {});
        s.replace(s.find("k := k + 1"), 10, "k := k + 2");
        std::ofstream(text) << s;
    }
    // Changes the signature of a routine of K1, the top of the first chain of heirs: an argument
    // that no body uses takes another type.
    void edit_top_signature(bool back) {
        fs::path text = dir / "src/k1.e";
        std::ifstream in(text);
        std::string s(std::istreambuf_iterator<char>(in), {});
        std::string from = "r1_0 (a, b: INTEGER; s: STRING)", to = "r1_0 (a, b: INTEGER; s: ANY)";
        if (back) std::swap(from, to);
        s.replace(s.find(from), from.size(), to);
        std::ofstream(text) << s;
    }
    // The least a rerun must do (see lower_bound.h), here in this process.
    size_t lower_bound() {
        start_library();
        return lower_bound_of_rerun(dir, clusters());
    }
    // The same as a program of its own, started as ulc is: its figures.
    child_figures lower_bound_program() {
        std::vector<std::string> args = {LOWER_BOUND_PROGRAM};
        for (const fs::path &cluster : clusters()) args.push_back(cluster.string());
        return run_child(dir, args, "/dev/null");
    }
    // The lines of every class text the run parsed (an expansion parses its base class's text).
    size_t lines_parsed(const std::string &out) {
        size_t total = 0;
        std::string prefix = "Pass 1 on class ";
        for (size_t at = out.find(prefix); at != std::string::npos; at = out.find(prefix, at + 1)) {
            size_t from = at + prefix.size();
            total += lines[out.substr(from, out.find(' ', from) - from)];
        }
        return total;
    }
};

double seconds_of(const std::function<void()> &f) {
    auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void pass1_full_and_rerun(benchmark::State &state) {
    system_dir system;
    double full = 0, rerun = 0, full_cpu = 0, rerun_cpu = 0;
    size_t lines = 0;
    for (auto _ : state) {
        system.clear_database();
        std::string out;
        double f = seconds_of([&] { out = system.run(); });
        if (!system.succeeded || out.find("Pass 3 : ") == std::string::npos) {
            state.SkipWithError("the full run failed");
            return;
        }
        full_cpu += system.cpu_seconds;
        lines = system.lines_parsed(out);
        system.mark_built();
        double r = seconds_of([&] { system.run(); });
        rerun_cpu += system.cpu_seconds;
        state.SetIterationTime(f);
        full += f;
        rerun += r;
    }
    state.counters["lines"] = static_cast<double>(lines);
    state.counters["lines_per_s"] = lines * state.iterations() / full;
    state.counters["rerun_fraction"] = rerun / full;
    state.counters["cpu_lines_per_s"] = lines * state.iterations() / full_cpu;
    state.counters["cpu_rerun_fraction"] = rerun_cpu / full_cpu;
}
BENCHMARK(pass1_full_and_rerun)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// The files of the cluster directory that differ after a run, in bytes or in date; written_always
// are compared by their bytes alone: the run writes them every time (the link and make lists,
// the marker, the run-time header, the files of the managers it loaded). The compile list
// is left out: it names what the run changed.
std::vector<std::string> rewritten(const std::map<std::string, std::pair<std::string, int64_t>> &before,
                                   const std::map<std::string, std::pair<std::string, int64_t>> &after,
                                   bool generated_only) {
    auto written_always = [](const std::string &name) {
        return name == "link.dat" || name == "make.dat" || name == "dbase.ver" || name == "eiffel.h" ||
                name.ends_with(".db");
    };
    std::vector<std::string> names;
    for (const auto &[name, file] : after) {
        if (name == "compile.dat" || name == "cc.suc" || (generated_only && written_always(name))) continue;
        auto old = before.find(name);
        if (old == before.end() || old->second.first != file.first ||
            (old->second.second != file.second && !written_always(name)))
            names.push_back(name);
    }
    return names;
}

void pass3_files_rewritten(benchmark::State &state) {
    system_dir system;
    std::vector<std::string> on_rerun, on_body_change;
    for (auto _ : state) {
        system.clear_database();
        system.run();
        system.mark_built();
        auto before = system.cluster_files();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        system.run();
        auto after = system.cluster_files();
        on_rerun = rewritten(before, after, false);
        system.edit_one_body();
        std::string out = system.run();
        if (!system.succeeded || out.find("Pass 3 : 1/") == std::string::npos) {
            state.SkipWithError("the run after the body change failed");
            return;
        }
        on_body_change = rewritten(after, system.cluster_files(), true);
    }
    state.counters["rerun_rewritten"] = static_cast<double>(on_rerun.size());
    state.counters["body_change_rewritten"] = static_cast<double>(on_body_change.size());
    std::string label = "body change:";
    for (const std::string &name : on_body_change) label += " " + name;
    label += "; rerun:";
    for (const std::string &name : on_rerun) label += " " + name;
    state.SetLabel(label);
}
BENCHMARK(pass3_files_rewritten)->Iterations(1)->Unit(benchmark::kMillisecond);

// The CPU seconds a line of the full compile took, per system size: the largest system is
// compared with the smallest one measured before it.
std::map<int, double> cost_per_line;

// Each figure is the best of three rounds (the machine may be shared): CPU time of the
// compiler's process for the compiles and of the lower-bound program, which is started as the
// compiler is, so that both pay the same start of a process; the lower bound is also measured
// in this process, by wall-clock time, without that start. The no-change rerun and the lower
// bound take a few milliseconds, where one preemption or one slow page is a large part: each
// round takes the best of ten of both.
void compile_at_scale(benchmark::State &state) {
    int classes = static_cast<int>(state.range(0));
    system_dir system(classes);
    constexpr int rounds = 3, quick_repeats = 10;
    double full = 1e30, full_wall = 1e30, rerun = 1e30, unbuilt = 1e30, bound = 1e30,
           bound_in_process = 1e30, body = 1e30, signature = 1e30;
    long full_kb = 0, rerun_kb = 0;
    size_t lines = 0;
    auto best = [](double &figure, double value) { figure = std::min(figure, value); };
    auto compiled = [&](const char *step, const std::string &out) {
        if (system.succeeded && out.find("Pass 3 : ") != std::string::npos) return true;
        state.SkipWithError((std::string("the run failed: ") + step).c_str());
        return false;
    };
    for (auto _ : state) {
        for (int round = 0; round < rounds; round++) {
            system.clear_database();
            std::string out;
            double wall = seconds_of([&] { out = system.run(); });
            if (!compiled("full", out)) return;
            best(full, system.cpu_seconds);
            best(full_wall, wall);
            full_kb = std::max(full_kb, system.peak_kb);
            lines = system.lines_parsed(out);
            if (!compiled("rerun without marker", system.run())) return;
            best(unbuilt, system.cpu_seconds);
            system.mark_built();
            for (int repeat = 0; repeat < quick_repeats; repeat++) {
                if (!compiled("rerun", system.run())) return;
                best(rerun, system.cpu_seconds);
                rerun_kb = std::max(rerun_kb, system.peak_kb);
                child_figures b = system.lower_bound_program();
                if (!b.succeeded) {
                    state.SkipWithError("the lower-bound program failed");
                    return;
                }
                best(bound, b.cpu_seconds);
                best(bound_in_process, seconds_of([&] { benchmark::DoNotOptimize(system.lower_bound()); }));
            }
            system.edit_one_body();
            if (!compiled("body change", system.run())) return;
            best(body, system.cpu_seconds);
            system.edit_top_signature(round % 2 == 1);
            if (!compiled("signature change", system.run())) return;
            best(signature, system.cpu_seconds);
        }
    }
    cost_per_line[classes] = full / static_cast<double>(lines);
    state.counters["lines"] = static_cast<double>(lines);
    state.counters["cpu_lines_per_s"] = static_cast<double>(lines) / full;
    state.counters["lines_per_s"] = static_cast<double>(lines) / full_wall;
    state.counters["cost_per_line_vs_smallest"] = cost_per_line[classes] / cost_per_line.begin()->second;
    state.counters["rerun_fraction"] = rerun / full;
    state.counters["rerun_vs_lower_bound"] = rerun / bound;
    state.counters["lower_bound_ms"] = bound * 1e3;
    state.counters["rerun_vs_lower_bound_in_process"] = rerun / bound_in_process;
    state.counters["lower_bound_in_process_ms"] = bound_in_process * 1e3;
    state.counters["unbuilt_rerun_fraction"] = unbuilt / full;
    state.counters["body_change_fraction"] = body / full;
    state.counters["signature_change_fraction"] = signature / full;
    state.counters["signature_change_s"] = signature;
    state.counters["rerun_peak_vs_full"] = static_cast<double>(rerun_kb) / static_cast<double>(full_kb);
}
BENCHMARK(compile_at_scale)->Arg(200)->Arg(1000)->Arg(4000)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
