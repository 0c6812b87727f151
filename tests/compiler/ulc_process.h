// Runs of the installed ulc binary from a test, in the test's directory: its exit status and
// what it wrote to standard output and standard error.
#pragma once
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime_environment.h"

namespace {

struct run_result {
    int status = -1;
    std::string out, err;
};

// Starts ulc with the arguments; its standard output and error go to files. A file-size limit
// other than 0 stands for a disk that fills up: a write past it fails as on a full disk.
pid_t start_ulc(const std::vector<std::string> &args, int &input, rlim_t file_limit = 0) {
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) return -1;
    pid_t pid = fork();
    if (pid == 0) {
        dup2(pipe_fds[0], 0);
        close(pipe_fds[1]);
        int out = open("run.out", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open("run.err", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, 1);
        dup2(err, 2);
        setenv("KESTAVIN", KESTAVIN_DIR, 1);
        if (file_limit != 0) {
            signal(SIGXFSZ, SIG_IGN);
            rlimit limit{file_limit, file_limit};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        std::string ulc = std::string(KESTAVIN_DIR) + "bin/ulc";
        std::vector<char *> argv{ulc.data()};
        for (auto &a : args) argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        execv(ulc.c_str(), argv.data());
        _exit(127);
    }
    close(pipe_fds[0]);
    input = pipe_fds[1];
    return pid;
}

run_result finish(pid_t pid, int input) {
    close(input);
    run_result r;
    int status = 0;
    waitpid(pid, &status, 0);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    r.out = file_text("run.out");
    r.err = file_text("run.err");
    return r;
}

run_result run_ulc(const std::vector<std::string> &args, rlim_t file_limit = 0) {
    int input;
    pid_t pid = start_ulc(args, input, file_limit);
    return finish(pid, input);
}

// A run that must end by itself within the time: one that does not is killed, and its status
// is then -SIGKILL.
run_result run_ulc_within(const std::vector<std::string> &args, int seconds) {
    int input;
    pid_t pid = start_ulc(args, input);
    for (int waited = 0; waited < seconds * 20; waited++) {
        siginfo_t info{};
        // Ended: finish collects it.
        if (waitid(P_PID, pid, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid)
            return finish(pid, input);
        usleep(50000);
    }
    kill(pid, SIGKILL);
    return finish(pid, input);
}

// The classes a run flattened, in the order of its console lines.
std::vector<std::string> flattened(const std::string &out) {
    std::vector<std::string> classes;
    std::string prefix = "Pass 2 on class ";
    for (size_t at = out.find(prefix); at != std::string::npos; at = out.find(prefix, at + 1)) {
        size_t end = out.find(' ', at + prefix.size());
        classes.push_back(out.substr(at + prefix.size(), end - at - prefix.size()));
        EXPECT_EQ(out.substr(end, 17), "                \r");
    }
    return classes;
}

// The files a list of the build step names ("F: " lines), sorted.
inline std::vector<std::string> listed(const std::string &list) {
    std::vector<std::string> files;
    std::istringstream in(file_text(list));
    for (std::string line; std::getline(in, line);)
        if (line.rfind("F: ", 0) == 0) files.push_back(line.substr(3));
    std::sort(files.begin(), files.end());
    return files;
}

// The classes pass 3 translated, from its console lines, sorted.
inline std::vector<std::string> translated(const std::string &out) {
    std::vector<std::string> names;
    const std::string prefix = "Pass 3 on class ";
    for (size_t at = out.find(prefix); at != std::string::npos; at = out.find(prefix, at + 1))
        names.push_back(
                out.substr(at + prefix.size(), out.find(' ', at + prefix.size()) - at - prefix.size()));
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace
