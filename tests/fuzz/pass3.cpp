// Fuzz target of the whole compiler, passes 0 to 3: the installed ulc compiles, without its C
// step, a small program whose class X is the input. The program's directory keeps its database
// from one input to the next, so most runs are incremental, as a user's are. Every run must end
// by exit with status 0 or 255, and one that succeeded leaves no temporary file beside its
// database. The length of the input chooses the form ("-o") and the warnings ("-w"), so that an
// input always runs the same way. Built with libFuzzer when ULC_LIBFUZZER is defined; otherwise
// the mutation driver feeds it variants of the class texts in tests/fuzz/pass3_seeds, and the
// same seed replays the same inputs on the same database.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char **environ;

namespace {

namespace fs = std::filesystem;

const char *const ulc = KESTAVIN_DIR "bin/ulc";

// The status that a sanitizer's report gives the compiler; the report goes to the work directory.
constexpr int sanitizer_status = 77;
// A run that has not ended by then counts as a hang: the longest, the first compile of the
// library under the sanitizers, takes a few seconds.
constexpr auto run_limit = std::chrono::seconds(120);
constexpr int hung = -1000;

// The root class only declares an X, so the system holds the class whatever its text.
const char *const root_text =
        "class FUZZ\ncreation\n\tmake\nfeature\n\tmake is\n\t\tlocal\n\t\t\tx: X\n\t\tdo\n\t\tend\nend\n";
const char *const pdl_text = "program fuzz root fuzz : \"make\" cluster \"$KESTAVIN/library/kernel\" end "
                             "\"$KESTAVIN/library/containers\" end \".\" end end\n";

// The scratch directory of this process, made current on the first call.
const fs::path &work() {
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("fuzz_pass3_" + std::to_string(getpid()));
        fs::create_directories(d);
        fs::current_path(d);
        std::ofstream("fuzz.e") << root_text;
        std::ofstream("fuzz.pdl") << pdl_text;
        return d;
    }();
    return dir;
}

// Removed at a normal exit; after a finding it stays, with the database the input met.
void remove_work() { fs::remove_all(work()); }

// This process's environment, with KESTAVIN naming the installation tree and the sanitizers'
// options: any report ends the compiler with its own status and goes to a file.
std::vector<std::string> environment() {
    std::vector<std::string> env;
    for (char **e = environ; *e != nullptr; e++) {
        std::string entry = *e;
        if (!entry.starts_with("KESTAVIN=") && !entry.starts_with("ASAN_OPTIONS=") &&
            !entry.starts_with("UBSAN_OPTIONS="))
            env.push_back(entry);
    }
    std::string common =
            "exitcode=" + std::to_string(sanitizer_status) + ":log_path=" + (work() / "sanitizer").string();
    env.push_back(std::string("KESTAVIN=") + KESTAVIN_DIR);
    env.push_back("ASAN_OPTIONS=" + common);
    env.push_back("UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:" + common);
    return env;
}

std::vector<char *> pointers(std::vector<std::string> &strings) {
    std::vector<char *> p;
    for (auto &s : strings) p.push_back(s.data());
    p.push_back(nullptr);
    return p;
}

// Writes x.e and runs ulc on the program, all three standard files on /dev/null: its exit
// status, minus the number of the signal that ended it, or hung.
int compile(const std::string &text, const std::vector<std::string> &options) {
    static std::vector<std::string> env = environment();
    static std::vector<char *> envp = pointers(env);
    std::ofstream(work() / "x.e", std::ios::binary) << text;
    std::vector<std::string> args = {ulc};
    args.insert(args.end(), options.begin(), options.end());
    args.insert(args.end(), {"-c", "fuzz"});
    std::vector<char *> argv = pointers(args);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int error = posix_spawn(&pid, ulc, &files, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&files);
    if (error != 0) {
        std::fprintf(stderr, "fuzz_pass3: cannot start %s: %s\n", ulc, std::strerror(error));
        std::exit(1);
    }
    auto deadline = std::chrono::steady_clock::now() + run_limit;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return hung;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

// What is wrong with the end of a run; empty when nothing is.
std::string fault(int status) {
    if (status == 0 || status == 255) return "";
    if (status == sanitizer_status)
        return "a sanitizer's report in " + (work() / "sanitizer").string() + ".*";
    if (status == hung) return "no end within " + std::to_string(run_limit.count()) + " s";
    if (status < 0) return "ended by signal " + std::to_string(-status);
    return "ended with status " + std::to_string(status);
}

// A file that the compiler writes under another name and renames once complete: "ulc" and
// six characters beside the target, or the target's name and ".new".
std::string leftover(const fs::path &dir) {
    for (const auto &entry : fs::directory_iterator(dir)) {
        std::string name = entry.path().filename().string();
        if ((name.size() == 9 && name.starts_with("ulc")) || name.ends_with(".new")) return name;
    }
    return "";
}

[[noreturn]] void finding(const std::string &text, const std::vector<std::string> &options,
                          const std::string &what) {
    std::ofstream(work() / "finding.e", std::ios::binary) << text;
    std::string command = "ulc";
    for (const auto &o : options) command += " " + o;
    std::fprintf(stderr, "fuzz_pass3: %s -c fuzz: %s; class X is %s\n", command.c_str(), what.c_str(),
                 (work() / "finding.e").c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static bool started = (work(), std::atexit(remove_work), true);
    (void)started;
    std::string text(reinterpret_cast<const char *>(data), size);
    bool optimised = size & 1;
    std::vector<std::string> options;
    if (optimised) options.push_back("-o");
    if (size & 2) options.push_back("-w");
    int status = compile(text, options);
    std::string what = fault(status);
    if (!what.empty()) finding(text, options, what);
    if (status != 0) return 0;
    for (const char *dir : {optimised ? "fuzz.op" : "fuzz.p", "fuzz.pdb"}) {
        std::string name = leftover(dir);
        if (!name.empty()) finding(text, options, "left the temporary file " + std::string(dir) + "/" + name);
    }
    return 0;
}

#ifndef ULC_LIBFUZZER

#include <algorithm>
#include <sstream>

#include "class_text_dictionary.h"
#include "mutation_driver.h"

// Usage: fuzz_pass3 SECONDS [SEED]
int main(int argc, char **argv) {
    std::vector<fs::path> files;
    for (const auto &entry : fs::directory_iterator(fs::path(TEST_SOURCE_DIR) / "tests/fuzz/pass3_seeds"))
        files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    // Mutations of texts that get through pass 3 reach into it; the first run compiles the library.
    std::vector<std::string> seeds;
    for (const auto &file : files) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        seeds.push_back(s.str());
        if (compile(seeds.back(), {}) != 0) {
            std::fprintf(stderr, "fuzz_pass3: the seed %s does not compile; see %s\n", file.c_str(),
                         (work() / "ulc.err").c_str());
            return 1;
        }
    }
    // One or two mutations: one input in twelve then gets through pass 2, against one in forty
    // with up to eight.
    return fuzz::run(argc, argv, "fuzz_pass3", seeds, fuzz::class_text_dictionary(), 2);
}

#endif
