// The build step against make -j on the same generated-looking system: 200 C files compiled
// and linked with the run-time library from scratch, and again after one file changed. Both
// run 4 jobs at a time; the counter "vs_make" of the ulcb cases is the ratio of the two times.
// Then the whole build of the generated system of the compiler's benchmarks at 200, 1,000 and
// 4,000 classes with 6 jobs: ulc -o and ulcb from nothing, the same again with nothing changed,
// and a one-line body edit (the first after the full build, and the next).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>
#include <filesystem>
#include <fstream>
#include <string>

#include "generated_system.h"

namespace fs = std::filesystem;

namespace {

constexpr int files = 200;
// Enough work per file that a compile costs what a class file of a few hundred lines does.
constexpr int functions_per_file = 40;

const fs::path work = fs::temp_directory_path() / "ulcb_bench";

void write(const fs::path &path, const std::string &text) { std::ofstream(path) << text; }

std::string class_file(int k, int version) {
    std::string text = "#include \"eiffel.h\"\n";
    for (int f = 0; f < functions_per_file; f++) {
        std::string name = "E" + std::to_string(k) + "_" + std::to_string(f);
        text += "INTEGER " + name +
                " (RTF *_cf, OBJREF Current, INTEGER a) {\n    INTEGER r = " + std::to_string(version) +
                ";\n    for (INTEGER i = 0; i < a; i++) r = r * 31 + (i ^ " + std::to_string(f) +
                ") % 7;\n    return r + (Current == VOIDREF);\n}\n";
    }
    return text;
}

void set_up() {
    static bool done = false;
    if (done) return;
    done = true;
    fs::remove_all(work);
    fs::create_directories(work / "prog.p");
    fs::copy_file(KESTAVIN_DIR "run3/eiffel.h", work / "prog.p/eiffel.h");
    std::string compile = "N: cc\nO: -std=gnu17\nO: -fwrapv\nO: -O1\n", link = "N: cc\n";
    std::string makefile = "CFLAGS = -std=gnu17 -fwrapv -O1\nOBJS =";
    for (int k = 1; k <= files; k++) {
        write(work / ("prog.p/C" + std::to_string(k) + ".c"), class_file(k, 0));
        compile += "F: C" + std::to_string(k) + "\n";
        link += "F: prog.p/C" + std::to_string(k) + "\n";
        makefile += " prog.p/C" + std::to_string(k) + ".o";
    }
    write(work / "prog.p/main.c", "int main (void) { return 0; }\n");
    compile += "F: main\nE:\n";
    link += "F: prog.p/main\nR: " KESTAVIN_DIR "run3/run3dbg\nE:\n";
    makefile += " prog.p/main.o\n\nprog: $(OBJS)\n\tcc -o prog $(OBJS) " KESTAVIN_DIR
                "run3/librun3.a -lm\n\n%.o: %.c\n\tcc $(CFLAGS) -c $< -o $@\n";
    write(work / "prog.p/compile.dat", compile);
    write(work / "prog.p/compile_all.dat", compile);
    write(work / "prog.p/link.dat", link);
    write(work / "prog.p/make.dat", "");
    write(work / "ulcb.inp", "N\nprog\n");
    write(work / "Makefile", makefile);
}

double run(const std::string &command) {
    auto start = std::chrono::steady_clock::now();
    if (std::system(("cd " + work.string() + " && " + command + " > /dev/null 2>&1").c_str()) != 0)
        std::abort();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void remove_objects() {
    for (const auto &entry : fs::directory_iterator(work / "prog.p"))
        if (entry.path().extension() == ".o") fs::remove(entry.path());
    fs::remove(work / "prog");
}

// One file rewritten; ulcb is told so by its compile list, make finds it by its date.
void change_one_file(int version) {
    write(work / "prog.p/C100.c", class_file(100, version));
    write(work / "prog.p/compile.dat", "N: cc\nO: -std=gnu17\nO: -fwrapv\nO: -O1\nF: C100\nE:\n");
}

double make_full_seconds = 0, make_change_seconds = 0;

void make_full(benchmark::State &state) {
    set_up();
    for (auto _ : state) {
        remove_objects();
        double t = run("make -j4 prog");
        make_full_seconds = t;
        state.SetIterationTime(t);
    }
}

void ulcb_full(benchmark::State &state) {
    set_up();
    double t = 0;
    for (auto _ : state) {
        remove_objects();
        fs::copy_file(work / "prog.p/compile_all.dat", work / "prog.p/compile.dat",
                      fs::copy_options::overwrite_existing);
        t = run(KESTAVIN_DIR "bin/ulcb -j 4");
        state.SetIterationTime(t);
    }
    if (make_full_seconds > 0) state.counters["vs_make"] = t / make_full_seconds;
}

void make_one_change(benchmark::State &state) {
    set_up();
    int version = 1;
    for (auto _ : state) {
        change_one_file(version++);
        double t = run("make -j4 prog");
        make_change_seconds = t;
        state.SetIterationTime(t);
    }
}

void ulcb_one_change(benchmark::State &state) {
    set_up();
    int version = 1000;
    double t = 0;
    for (auto _ : state) {
        change_one_file(version++);
        t = run(KESTAVIN_DIR "bin/ulcb -j 4");
        state.SetIterationTime(t);
    }
    if (make_change_seconds > 0) state.counters["vs_make"] = t / make_change_seconds;
}

// The CPU seconds of the children that ended since the last call.
double children_cpu() {
    static double before = 0;
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    double now = usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    double spent = now - before;
    before = now;
    return spent;
}

// One step of the whole build in dir: its wall and CPU seconds.
struct step_time {
    double wall, cpu;
};

step_time timed(const fs::path &dir, const std::string &command) {
    children_cpu();
    auto start = std::chrono::steady_clock::now();
    std::string line = "cd " + dir.string() + " && (export KESTAVIN=" KESTAVIN_DIR "; " + command + ") > /dev/null 2>&1";
    if (std::system(line.c_str()) != 0) std::abort();
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return {wall, children_cpu()};
}

void edit_body(const fs::path &dir, int version) {
    fs::path text = dir / "src/k55.e";
    std::ifstream in(text);
    std::string s(std::istreambuf_iterator<char>(in), {});
    size_t at = s.find("k := k + ");
    s.replace(at, s.find('\n', at) - at, "k := k + " + std::to_string(version));
    std::ofstream(text) << s;
}

const std::string ulc_and_ulcb = KESTAVIN_DIR "bin/ulc -o prog && " KESTAVIN_DIR "bin/ulcb -j 6";

void whole_build(benchmark::State &state) {
    int classes = static_cast<int>(state.range(0));
    fs::path dir = fs::temp_directory_path() / ("ulcb_whole_" + std::to_string(getpid()));
    fs::remove_all(dir);
    write_generated_system(dir, classes);
    step_time full{}, unchanged{1e30, 1e30}, first_edit{}, next_edit{};
    for (auto _ : state) {
        for (const char *made : {"prog.op", "prog.pdb", "prog"}) fs::remove_all(dir / made);
        full = timed(dir, ulc_and_ulcb);
        for (int i = 0; i < 3; i++) {
            step_time t = timed(dir, ulc_and_ulcb);
            unchanged = {std::min(unchanged.wall, t.wall), std::min(unchanged.cpu, t.cpu)};
        }
        edit_body(dir, 2);
        first_edit = timed(dir, ulc_and_ulcb);
        edit_body(dir, 3);
        next_edit = timed(dir, ulc_and_ulcb);
        state.SetIterationTime(full.wall);
    }
    state.counters["full_cpu_s"] = full.cpu;
    state.counters["no_change_ms"] = unchanged.wall * 1e3;
    state.counters["no_change_fraction"] = unchanged.wall / full.wall;
    state.counters["no_change_cpu_fraction"] = unchanged.cpu / full.cpu;
    state.counters["first_edit_ms"] = first_edit.wall * 1e3;
    state.counters["next_edit_ms"] = next_edit.wall * 1e3;
    state.counters["next_edit_cpu_ms"] = next_edit.cpu * 1e3;
    fs::remove_all(dir);
}

// Where batches start to pay: n C files of the generated system of 200 classes compiled at -O2
// with 6 jobs, each alone and in batches as ulcb makes them (about 96 KB each, at least one per
// job while there are two files for each); "batched_vs_alone" is the ratio of the wall times.
void batch_crossover(benchmark::State &state) {
    static const fs::path dir = fs::temp_directory_path() / ("ulcb_crossover_" + std::to_string(getpid()));
    static std::vector<fs::path> sources;
    if (sources.empty()) {
        fs::remove_all(dir);
        write_generated_system(dir, 200);
        timed(dir, KESTAVIN_DIR "bin/ulc -o prog");
        for (const auto &entry : fs::directory_iterator(dir / "prog.op"))
            if (entry.path().extension() == ".c" && entry.path().filename().string()[0] == 'C')
                sources.push_back(entry.path());
        std::sort(sources.begin(), sources.end());
    }
    size_t n = static_cast<size_t>(state.range(0));
    std::string alone_list, batch_list;
    uintmax_t bytes = 0;
    for (size_t k = 0; k < n; k++) {
        alone_list += " " + sources[k].filename().string();
        bytes += fs::file_size(sources[k]);
    }
    size_t batches = std::max(static_cast<size_t>((bytes + 96 * 1024 - 1) / (96 * 1024)), std::min<size_t>(6, n / 2));
    batches = std::min(batches, n / 2);
    std::vector<std::string> texts(batches);
    for (size_t k = 0; k < n && batches > 0; k++)
        texts[k % batches] += "#include \"" + sources[k].filename().string() + "\"\n";
    for (size_t b = 0; b < batches; b++) {
        write(dir / "prog.op" / ("X" + std::to_string(b) + ".c"), texts[b]);
        batch_list += " X" + std::to_string(b) + ".c";
    }
    const std::string cc = " | xargs -n 1 -P 6 sh -c 'cc -std=gnu17 -fwrapv -O2 -c $0 -o /dev/null'";
    step_time alone{}, batched{};
    for (auto _ : state) {
        alone = timed(dir / "prog.op", "echo" + alone_list + cc);
        batched = batches > 0 ? timed(dir / "prog.op", "echo" + batch_list + cc) : alone;
        state.SetIterationTime(batched.wall);
    }
    state.counters["alone_ms"] = alone.wall * 1e3;
    state.counters["batched_vs_alone"] = batched.wall / alone.wall;
    state.counters["cpu_batched_vs_alone"] = batched.cpu / alone.cpu;
}

}  // namespace

BENCHMARK(batch_crossover)->Arg(3)->Arg(6)->Arg(12)->Arg(24)->Arg(48)->Arg(96)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(whole_build)->Arg(200)->Arg(1000)->Arg(4000)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(make_full)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(ulcb_full)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(make_one_change)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(ulcb_one_change)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
