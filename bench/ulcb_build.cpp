// The build step against make -j on the same generated-looking system: 200 C files compiled
// and linked with the run-time library from scratch, and again after one file changed. Both
// run 4 jobs at a time; the counter "vs_make" of the ulcb cases is the ratio of the two times.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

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

}  // namespace

BENCHMARK(make_full)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(ulcb_full)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(make_one_change)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(ulcb_one_change)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
