// Generated programs against the same algorithms written by hand in C: each program of
// bench/versus_c is compiled by ulc (debug form, and optimised with "-o") and built by ulcb,
// its hand-written C file by the same C compiler with the same options; each process run is
// timed by the processor time it used, which a loaded machine disturbs less than elapsed
// time. The counter "vs_hand" of a generated case is its fastest run over the hand-written
// program's fastest.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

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

// The program run in its directory, standard output into "run.out": the processor seconds
// it used, or -1 when it could not run or failed.
double run_program(const fs::path &dir, const std::string &program) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, "run.out", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::string path = (dir / program).string();
    char *argv[] = {path.data(), nullptr};
    pid_t pid;
    int failed = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    int status;
    rusage usage;
    if (failed || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    auto seconds = [](const timeval &t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The fastest run and the output of each program's hand-written form, the measure of the others.
std::map<std::string, double> hand_seconds;
std::map<std::string, std::string> hand_output;

void versus_c(benchmark::State &state, const std::string &program, form f) {
    const fs::path dir = work / (program + "." + form_names[f]);
    std::string failure;
    if (!build(program, f, dir, failure)) {
        state.SkipWithError(failure.c_str());
        return;
    }
    double fastest = 0;
    for (auto _ : state) {
        double t = run_program(dir, program);
        if (t < 0) {
            state.SkipWithError("the program failed");
            return;
        }
        state.SetIterationTime(t);
        fastest = fastest == 0 ? t : std::min(fastest, t);
    }
    const std::string output = read(dir / "run.out");
    if (f == hand) {
        hand_seconds[program] = fastest;
        hand_output[program] = output;
    } else if (hand_output.count(program) && output != hand_output[program]) {
        state.SkipWithError(
                ("output " + output + " differs from the hand-written " + hand_output[program]).c_str());
    } else if (hand_seconds.count(program)) {
        state.counters["vs_hand"] = fastest / hand_seconds[program];
    }
}

// Each program's hand-written form runs first, so that the generated forms find its time.
const int registered = [] {
    for (const char *program : {"arith", "linked", "words"})
        for (form f : {hand, debug, optimised})
            benchmark::RegisterBenchmark((std::string(program) + "/" + form_names[f]).c_str(), versus_c,
                                         std::string(program), f)
                    ->UseManualTime()
                    ->Iterations(3)
                    ->Unit(benchmark::kMillisecond);
    return 0;
}();

}  // namespace
