// One child process of a benchmark, run to its end: started in a directory with its standard
// output into a file of that directory and its standard error discarded, and measured by what
// wait4 reports of it. Its peak resident size is read from the child itself as it exits (it is
// traced for that stop alone): the largest resident size that wait4 reports also counts the
// address space the child had before its exec, which a vfork shares with this process, so it
// would be this process's peak whenever that one is the larger.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char **environ;

struct child_figures {
    bool succeeded = false;    // it ran and ended with exit status 0
    double cpu_seconds = 0;    // user and system time
    long peak_kb = 0;          // its largest resident size
};

// The largest resident size of the process so far, from its status file; 0 when not found.
inline long peak_resident_kb(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

// Runs args[0] with the arguments args in dir, standard output into dir/output ("/dev/null"
// discards it).
inline child_figures run_child(const std::filesystem::path &dir, std::vector<std::string> args,
                               const std::string &output) {
    std::vector<char *> argv;
    for (auto &a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::string out_path = output.starts_with("/") ? output : (dir / output).string();
    child_figures f;
    pid_t pid = vfork();
    if (pid < 0) return f;
    if (pid == 0) {
        int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int null = open("/dev/null", O_WRONLY);
        if (out < 0 || null < 0 || chdir(dir.c_str()) != 0 || dup2(out, 1) < 0 || dup2(null, 2) < 0 ||
            ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
            _exit(127);
        execve(argv[0], argv.data(), environ);
        _exit(127);
    }
    int status;
    rusage usage{};
    // The first stop follows the exec; from then on the child stops only as it exits.
    if (waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status)) return f;
    ptrace(PTRACE_SETOPTIONS, pid, nullptr, reinterpret_cast<void *>(PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL));
    ptrace(PTRACE_CONT, pid, nullptr, nullptr);
    while (wait4(pid, &status, 0, &usage) == pid && WIFSTOPPED(status)) {
        long signal = WSTOPSIG(status);
        if (signal == SIGTRAP && status >> 16 == PTRACE_EVENT_EXIT) {
            f.peak_kb = peak_resident_kb(pid);
            signal = 0;
        }
        ptrace(PTRACE_CONT, pid, nullptr, reinterpret_cast<void *>(signal));
    }
    auto seconds = [](const timeval &t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    f.cpu_seconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    f.succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return f;
}
