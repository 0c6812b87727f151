// Whole runs from a test, in the test's directory: a program (ulcb, or the program it built)
// with its output, the generated files of two runs compared, and a clean build made in the same
// folder with what the runs before left set aside.
#pragma once
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "runtime_environment.h"

namespace {

struct process_result {
    int status = -1;  // the exit status, or the negated signal
    std::string out;  // standard output and error together
};

// Starts a program in a process group of its own, standard output and error to "proc.out".
inline pid_t start(const std::vector<std::string> &argv) {
    pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        int out = open("proc.out", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, 1);
        dup2(out, 2);
        setenv("KESTAVIN", KESTAVIN_DIR, 1);
        std::vector<char *> args;
        for (const auto &a : argv) args.push_back(const_cast<char *>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    setpgid(pid, pid);
    return pid;
}

// Waits for the program and then for whatever it started and left behind (a killed build's
// compilers), so that nothing writes into the directory afterwards.
inline process_result wait_for(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    while (kill(-pid, 0) == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status), file_text("proc.out")};
}

inline process_result run(const std::vector<std::string> &argv) { return wait_for(start(argv)); }

// The names of the files that only one of the two holds or that differ.
inline std::vector<std::string> differing(const std::map<std::string, std::string> &a,
                                          const std::map<std::string, std::string> &b) {
    std::vector<std::string> names;
    for (const auto &[name, text] : a)
        if (!b.count(name) || b.at(name) != text) names.push_back(name);
    for (const auto &[name, text] : b)
        if (!a.count(name)) names.push_back(name);
    return names;
}

// What the body gives with the named files and directories set aside, as a clean build in the
// same folder finds it (so that reports name the same paths); what the body made of them is
// removed and what the runs before left is put back.
template <class Body>
auto with_set_aside(const std::vector<std::string> &names, Body body) {
    namespace fs = std::filesystem;
    for (const auto &name : names)
        if (fs::exists(name)) fs::rename(name, name + ".kept");
    auto result = body();
    for (const auto &name : names) {
        fs::remove_all(name);
        if (fs::exists(name + ".kept")) fs::rename(name + ".kept", name);
    }
    return result;
}

}  // namespace
