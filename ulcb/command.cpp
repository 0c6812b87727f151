// Starting commands with posix_spawn and waiting for them, a bounded number at a time.
#include "command.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "build_error.h"

// Runs a list of jobs side by side: run_jobs starts them as running_command objects kept by
// process id, and finish_one waits for whichever child ends first and hands it back with its place
// in the list. A child writes to two temporary files rather than pipes, so it cannot block on a
// full pipe while nobody reads. Output is printed only after the child's end, which keeps each
// command's text in one piece.
extern char **environ;

// build() also compares this text with the stamped link command, so a change in the quoting makes
// programs link again. An empty argument becomes '' and it's becomes 'it'\''s'.
std::string command_text(const command &c) {
    std::string text;
    for (const std::string &arg : c) {
        if (!text.empty()) text += ' ';
        bool plain = !arg.empty() &&
                arg.find_first_not_of(
                        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_./=+-:,@%") ==
                        std::string::npos;
        if (plain) {
            text += arg;
            continue;
        }
        text += '\'';
        for (char ch : arg) text += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
        text += '\'';
    }
    return text;
}

// A temporary file for a program's output, unlinked at once so nothing is left behind.
static int output_file() {
    std::string name = (std::filesystem::temp_directory_path() / "ulcb.XXXXXX").string();
    int fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) throw build_error(std::string("cannot make a temporary file: ") + std::strerror(errno));
    // The open descriptor keeps the file alive; the caller must close it.
    unlink(name.c_str());
    return fd;
}

running_command::running_command(const command &c)
    : what_(c), output_fd(output_file()), error_fd(output_file()) {
    std::vector<char *> argv;
    // The pointers lead into what_, which outlives the spawn call.
    for (const std::string &arg : what_) argv.push_back(const_cast<char *>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The descriptors are close-on-exec, but their copies at 1 and 2 are not, so the program keeps
    // just those.
    posix_spawn_file_actions_adddup2(&actions, output_fd, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, error_fd, STDERR_FILENO);
    int error = posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns the error number. The destructor does not run when a constructor
    // throws, so the files are closed here.
    if (error != 0) {
        close(output_fd);
        close(error_fd);
        output_fd = error_fd = -1;
        throw build_error("cannot run " + what_[0] + ": " + std::strerror(error));
    }
}

running_command::running_command(running_command &&other) noexcept
    : what_(std::move(other.what_)), pid_(other.pid_), output_fd(other.output_fd), error_fd(other.error_fd) {
    // The moved-from object must not close descriptors that now belong to the new one.
    other.output_fd = other.error_fd = -1;
}

running_command::~running_command() {
    if (output_fd >= 0) close(output_fd);
    if (error_fd >= 0) close(error_fd);
}

static std::string file_text(int fd) {
    std::string text;
    char block[4096];
    ssize_t n;
    // The child's writes moved the offset it shares with this descriptor; pread at explicit
    // positions starts from 0 regardless and can be repeated.
    for (off_t at = 0; (n = pread(fd, block, sizeof block, at)) > 0; at += n) text.append(block, n);
    return text;
}

std::string running_command::output() const { return file_text(output_fd); }

std::string running_command::errors() const { return file_text(error_fd); }

std::string failure_text(int wait_status) {
    if (WIFEXITED(wait_status))
        return WEXITSTATUS(wait_status) == 0 ? "" : "exit status " + std::to_string(WEXITSTATUS(wait_status));
    if (WIFSIGNALED(wait_status)) return "killed by signal " + std::to_string(WTERMSIG(wait_status));
    return "wait status " + std::to_string(wait_status);
}

static void print(const std::string &text, FILE *stream = stdout) {
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

// A running command and its place in the list.
using running_map = std::map<pid_t, std::pair<size_t, running_command>>;

// Waits for one of the running commands and takes it out of running; the result is its place
// in the list, the command and its wait status.
struct ended {
    size_t index;
    running_command command;
    int status;
};

static ended finish_one(running_map &running) {
    int status = 0;
    pid_t pid;
    // A signal may interrupt the wait, which is then repeated. Any child of the process is taken,
    // so one started elsewhere would end in the error below.
    while ((pid = waitpid(-1, &status, 0)) < 0 && errno == EINTR) {}
    auto it = running.find(pid);
    if (pid < 0 || it == running.end()) throw build_error("lost track of a command");
    // The command is moved out before erase destroys its map entry.
    ended e{it->second.first, std::move(it->second.second), status};
    running.erase(it);
    return e;
}

void run_jobs(std::vector<job> jobs, unsigned at_once) {
    running_map running;
    std::string failure, failed_command;
    size_t next = 0;
    try {
        while (next < jobs.size() || !running.empty()) {
            // Starts one job per pass until at_once are running, and only then waits.
            if (failure.empty() && next < jobs.size() && running.size() < at_once) {
                print(command_text(jobs[next].what) + "\n");
                running_command started(jobs[next].what);
                pid_t pid = started.pid();
                running.emplace(pid, std::make_pair(next++, std::move(started)));
                continue;
            }
            ended e = finish_one(running);
            std::string f = failure_text(e.status);
            // Moved out first: the jobs put in its place may grow the list.
            job done = std::move(jobs[e.index]);
            // With three jobs, replacements for job 0 get places 3 and 4 and start after job 2.
            // Once another job has failed, instead is not called and this failure is printed like
            // any other.
            if (!f.empty() && done.instead && failure.empty()) {
                print(command_text(done.what) + ": " + f + "; its files are compiled alone\n");
                std::vector<job> more = done.instead();
                jobs.insert(jobs.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
                continue;
            }
            print(e.command.output());
            print(e.command.errors(), stderr);
            // This also runs for jobs that end well after another's failure, so their success
            // still counts.
            if (f.empty() && done.succeeded) done.succeeded();
            if (failure.empty() && !f.empty()) {
                failure = f;
                failed_command = command_text(done.what);
                // Ends the loop once the running commands are done; otherwise it would wait with
                // no child left.
                next = jobs.size();
            }
        }
    } catch (const build_error &) {
        while (!running.empty()) finish_one(running);
        throw;
    }
    if (!failure.empty()) throw build_error(failed_command + ": " + failure);
}

// With at_once 1 the commands run strictly in order, each after the one before has succeeded.
void run_commands(const std::vector<command> &commands, unsigned at_once) {
    std::vector<job> jobs;
    for (const command &c : commands) jobs.push_back({c, nullptr, nullptr});
    run_jobs(std::move(jobs), at_once);
}
