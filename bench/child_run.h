// One child process of a benchmark, run to its end: started in a directory with its standard
// output into a file of that directory and its standard error discarded, and measured by what
// wait4 reports of it.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

extern char **environ;

struct child_figures {
    bool succeeded = false;    // it ran and ended with exit status 0
    double cpu_seconds = 0;    // user and system time
    long peak_kb = 0;          // its largest resident size
};

// Runs args[0] with the arguments args in dir, standard output into dir/output ("/dev/null"
// discards it).
inline child_figures run_child(const std::filesystem::path &dir, std::vector<std::string> args,
                               const std::string &output) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char *> argv;
    for (auto &a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid;
    int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    child_figures f;
    int status;
    rusage usage{};
    if (failed || wait4(pid, &status, 0, &usage) != pid) return f;
    auto seconds = [](const timeval &t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    f.cpu_seconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    f.peak_kb = usage.ru_maxrss;
    f.succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return f;
}
