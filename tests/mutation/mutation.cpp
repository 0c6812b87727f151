// The mutation pass: single class texts in fresh folders. Each mutant is one test program (of
// tests/programs) with one of its class texts, or one class text of the library, changed by one
// edit of class-text tokens; it is compiled with the given ulc (the sanitized one) in a folder of
// its own, and its C, when ulc accepts it, is compiled with the strict gcc command and linked.
// Every outcome is one of: a validity report, accepted and builds, or a fault (internal failure,
// crash, sanitizer report, hang, accepted with C that fails). A fault's folder is kept.
//
// Usage: mutation --kestavin DIR --programs DIR --work DIR [--seed N] [--count N] [--jobs N]
// Exit status 0 when no mutant gave a fault.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "mutants.h"

namespace fs = std::filesystem;
using namespace mutation;

namespace {

const char *generated_c_options[] = {"-std=gnu17", "-fwrapv", "-Wall", "-Werror=implicit-function-declaration",
                                     "-Werror=incompatible-pointer-types", "-Werror=int-conversion",
                                     "-Werror=implicit-int"};

std::string file_text(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void write_file(const fs::path &path, const std::string &text) { std::ofstream(path, std::ios::binary) << text; }

// Runs the command in the directory with standard input from /dev/null and both outputs to the
// file, the time bounded: its exit status, -n for signal n, -SIGKILL after the time.
int run_command(const std::vector<std::string> &argv, const fs::path &directory, const fs::path &output,
                int seconds, const std::map<std::string, std::string> &env = {}) {
    // Spawned, not forked: a copy of a sanitized process's mappings for each command is slow.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    std::vector<std::string> environment;
    for (char **e = environ; *e; e++) {
        std::string entry = *e;
        if (!env.count(entry.substr(0, entry.find('=')))) environment.push_back(entry);
    }
    for (const auto &[name, value] : env) environment.push_back(name + "=" + value);
    std::vector<char *> args, envp;
    for (const auto &a : argv) args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    for (auto &e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    int spawned = posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (spawned != 0) return 127;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            kill(-pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -SIGKILL;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

// A test program: its description and class texts; those that the folder's description would
// need beyond ulc, ulcb and the library (a makefile, an object file) are left out.
struct program {
    std::string name;
    texts files;
};

std::vector<program> read_programs(const fs::path &folder) {
    std::vector<program> programs;
    for (const auto &entry : fs::directory_iterator(folder)) {
        if (!entry.is_directory()) continue;
        program p{entry.path().filename().string(), {}};
        fs::path pdl = entry.path() / (p.name + ".pdl");
        if (!fs::exists(pdl)) continue;
        for (const auto &f : fs::directory_iterator(entry.path())) {
            std::string name = f.path().filename().string();
            if (name.ends_with(".e") || name.ends_with(".pdl")) p.files[name] = file_text(f.path());
        }
        programs.push_back(std::move(p));
    }
    std::sort(programs.begin(), programs.end(), [](auto &a, auto &b) { return a.name < b.name; });
    return programs;
}

// Objects of C texts that compiled, by the texts of the file and of the headers of the cluster
// directory and the current directory that it includes: a mutant rarely changes more than a few.
class object_cache {
public:
    explicit object_cache(fs::path folder) : folder(std::move(folder)) { fs::create_directories(this->folder); }

    // The object of the C file, compiled when the cache has none; empty when gcc fails, with its
    // words in message.
    fs::path object_of(const fs::path &source, const fs::path &run3, std::string &message) {
        std::string key = file_text(source);
        std::istringstream lines(key);
        std::string extra;
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("#include \"", 0) != 0) continue;
            std::string header = line.substr(10, line.find('"', 10) - 10);
            for (const fs::path &dir : {source.parent_path(), source.parent_path().parent_path()})
                if (fs::exists(dir / header) && header != "eiffel.h") {
                    extra += header + "\n" + file_text(dir / header);
                    break;
                }
        }
        key += extra;
        size_t h = std::hash<std::string>{}(key);
        fs::path object = folder / (std::to_string(h) + ".o");
        {
            std::lock_guard<std::mutex> lock(guard);
            auto at = known.find(h);
            if (at != known.end() && at->second == key) return object;
        }
        fs::path temporary = folder / (std::to_string(h) + "." + std::to_string(gettid()) + ".tmp.o");
        std::vector<std::string> argv{"gcc"};
        for (const char *o : generated_c_options) argv.push_back(o);
        argv.insert(argv.end(), {"-O0", "-DEANSI", "-c", source.filename().string(), "-I", ".", "-I", run3.string(),
                                 "-o", temporary.string()});
        fs::path out = source.parent_path() / "gcc.out";
        int status = run_command(argv, source.parent_path(), out, 120);
        // Warnings are allowed, as in the build: -Wall without -Werror.
        if (status != 0) {
            message = source.filename().string() + ": " + file_text(out);
            fs::remove(temporary);
            return {};
        }
        fs::rename(temporary, object);
        std::lock_guard<std::mutex> lock(guard);
        known[h] = key;
        return object;
    }

private:
    fs::path folder;
    std::mutex guard;
    std::map<size_t, std::string> known;
};

struct outcome {
    // "report", "builds", "builds but for an external's C", or the fault: "internal failure",
    // "crash", "sanitizer report", "hang", "accepted with C that fails".
    std::string kind;
    std::string detail;
    bool fault() const { return kind != "report" && kind.rfind("builds", 0) != 0; }
};

// The library as one cluster per folder of the installation's, each file linked but the
// mutated one, which is written; the description names these clusters.
void write_folder(const fs::path &folder, const program &p, const texts &library, const fs::path &kestavin) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const auto &[name, text] : p.files) {
        std::string t = text;
        if (name.ends_with(".pdl"))
            for (size_t at; (at = t.find("$KESTAVIN/library/")) != std::string::npos;) t.replace(at, 18, "lib/");
        write_file(folder / name, t);
    }
    for (const char *cluster : {"kernel", "containers"}) {
        fs::create_directories(folder / "lib" / cluster);
        for (const auto &f : fs::directory_iterator(kestavin / "library" / cluster)) {
            std::string key = std::string(cluster) + "/" + f.path().filename().string();
            auto at = library.find(key);
            if (at != library.end())
                write_file(folder / "lib" / key, at->second);
            else
                fs::create_symlink(f.path(), folder / "lib" / key);
        }
    }
}

// Every symbol that the link misses is named in a class text: an external routine whose C the
// program does not bring (its name or alias changed), not a fault of the generated C.
bool only_externals_missing(const std::string &message, const std::vector<const std::string *> &class_texts) {
    static const std::regex undefined("undefined reference to `([^']+)'");
    bool some = false;
    for (std::sregex_iterator m(message.begin(), message.end(), undefined), end; m != end; ++m) {
        std::string symbol = (*m)[1];
        std::regex word("\\b" + symbol + "\\b", std::regex::icase);
        bool named = false;
        for (const std::string *t : class_texts) named = named || std::regex_search(*t, word);
        if (!named) return false;
        some = true;
    }
    return some;
}

outcome classify(const fs::path &folder, const std::string &name, const fs::path &kestavin, object_cache &cache,
                 const std::vector<const std::string *> &class_texts) {
    int status = run_command({(kestavin / "bin/ulc").string(), name}, folder, folder / "ulc.out", 120,
                             {{"KESTAVIN", kestavin.string() + "/"}});
    std::string out = file_text(folder / "ulc.out");
    auto tail = [&] { return out.substr(out.size() > 1500 ? out.size() - 1500 : 0); };
    if (out.find("Sanitizer") != std::string::npos || out.find("runtime error:") != std::string::npos)
        return {"sanitizer report", tail()};
    if (status == -SIGKILL) return {"hang", "ulc ran 120 s"};
    if (status < 0) return {"crash", "signal " + std::to_string(-status) + "\n" + tail()};
    if (out.find("nternal") != std::string::npos) return {"internal failure", tail()};
    if (status == 255) {
        if (out.find("\n\n") == std::string::npos) return {"crash", "status 255 without a report\n" + tail()};
        return {"report", ""};
    }
    if (status != 0) return {"crash", "status " + std::to_string(status) + "\n" + tail()};
    // Accepted: every generated C file compiles with the strict command, and the program links.
    fs::path cluster = folder / (name + ".p");
    std::vector<std::string> link{"gcc", "-o", name};
    for (const auto &f : fs::directory_iterator(cluster)) {
        if (f.path().extension() != ".c") continue;
        std::string message;
        fs::path object = cache.object_of(f.path(), kestavin / "run3", message);
        if (object.empty()) return {"accepted with C that fails", message};
        link.push_back(object.string());
    }
    link.insert(link.end(), {(kestavin / "run3/run3dbg.a").string(), "-lm"});
    if (run_command(link, folder, folder / "link.out", 120) == 0) return {"builds", ""};
    std::string message = file_text(folder / "link.out");
    if (only_externals_missing(message, class_texts)) return {"builds but for an external's C", ""};
    return {"accepted with C that fails", "link: " + message};
}

}  // namespace

int main(int argc, char **argv) {
    std::map<std::string, std::string> options{{"--seed", "1"}, {"--count", "100"}, {"--jobs", "2"}};
    for (int i = 1; i + 1 < argc; i += 2) options[argv[i]] = argv[i + 1];
    for (const char *required : {"--kestavin", "--programs", "--work"})
        if (!options.count(required)) {
            std::fprintf(stderr, "usage: mutation --kestavin DIR --programs DIR --work DIR [--seed N] "
                                 "[--count N] [--jobs N]\n");
            return 2;
        }
    fs::path kestavin = fs::absolute(options["--kestavin"]), work = fs::absolute(options["--work"]);
    unsigned long seed = std::stoul(options["--seed"]);
    long count = std::stol(options["--count"]);
    int jobs = std::max(1, std::stoi(options["--jobs"]));
    std::vector<program> programs = read_programs(options["--programs"]);
    texts library;
    for (const char *cluster : {"kernel", "containers"})
        for (const auto &f : fs::directory_iterator(kestavin / "library" / cluster))
            library[std::string(cluster) + "/" + f.path().filename().string()] = file_text(f.path());
    if (programs.empty() || library.empty()) {
        std::fprintf(stderr, "mutation: no programs or no library\n");
        return 2;
    }
    fs::remove_all(work / "run");
    fs::create_directories(work / "faults");
    object_cache cache(work / "objects");

    std::atomic<long> next{0};
    std::mutex report;
    std::map<std::string, long> tally;
    std::vector<std::string> faults;
    auto worker = [&](int number) {
        for (long i; (i = next++) < count;) {
            std::mt19937_64 random(seed * 1000003 + static_cast<unsigned long>(i));
            const program &p = programs[random() % programs.size()];
            texts own;
            std::string target;
            // The program's own texts half the time, the library's the other half.
            std::vector<std::string> candidates;
            bool in_library = random() % 2 == 0;
            for (const auto &[name, text] : in_library ? library : p.files)
                if (name.ends_with(".e")) candidates.push_back(name);
            target = candidates[random() % candidates.size()];
            std::string text = in_library ? library.at(target) : p.files.at(target);
            std::string what = mutate(text, random);
            program mutant = p;
            if (in_library)
                own[target] = text;
            else
                mutant.files[target] = text;
            fs::path folder = work / "run" / std::to_string(number);
            write_folder(folder, mutant, own, kestavin);
            std::vector<const std::string *> class_texts;
            for (const auto &[file, t] : mutant.files) class_texts.push_back(&t);
            for (const auto &[file, t] : library) class_texts.push_back(file == target && in_library ? &own[target] : &t);
            outcome o = classify(folder, p.name, kestavin, cache, class_texts);
            std::lock_guard<std::mutex> lock(report);
            tally[o.kind]++;
            if (o.fault()) {
                std::string key = std::to_string(i) + " " + p.name + " " + (in_library ? "lib/" : "") + target;
                faults.push_back(o.kind + ": mutant " + key + " (" + what + ")");
                fs::path kept = work / "faults" / std::to_string(i);
                fs::remove_all(kept);
                fs::rename(folder, kept);
                write_file(kept / "fault.txt", o.kind + "\n" + key + "\n" + what + "\n\n" + o.detail + "\n");
                std::fprintf(stderr, "FAULT %s: mutant %s (%s)\n%s\n", o.kind.c_str(), key.c_str(), what.c_str(),
                             o.detail.c_str());
            }
            long done = 0;
            for (const auto &[k, n] : tally) done += n;
            if (done % 500 == 0) std::fprintf(stderr, "mutation: %ld mutants\n", done);
        }
    };
    std::vector<std::thread> threads;
    for (int j = 0; j < jobs; j++) threads.emplace_back(worker, j);
    for (auto &t : threads) t.join();
    std::printf("mutation: %ld mutants, seed %lu:", count, seed);
    for (const auto &[kind, n] : tally) std::printf(" %s %ld;", kind.c_str(), n);
    std::printf(" %zu faults\n", faults.size());
    for (const auto &f : faults) std::printf("  %s\n", f.c_str());
    return faults.empty() ? 0 : 1;
}
