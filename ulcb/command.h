// Running other programs: every argument goes to posix_spawn as it is, no shell sees it; the
// program's standard output and error are collected apart, so that commands run side by side do
// not mix their texts, and each goes to the stream of its kind.
#pragma once
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

using command = std::vector<std::string>;

// The command as one line, arguments with blanks or shell characters quoted, for printing.
std::string command_text(const command &c);

class running_command {
public:
    // Starts the program (found through PATH); throws build_error when it cannot be started.
    explicit running_command(const command &c);
    running_command(running_command &&other) noexcept;
    running_command(const running_command &) = delete;
    running_command &operator=(const running_command &) = delete;
    ~running_command();

    pid_t pid() const { return pid_; }
    const command &what() const { return what_; }
    // Given the wait status of its end: what the program wrote to standard output, and to
    // standard error (the C compiler's diagnostics).
    std::string output() const;
    std::string errors() const;

private:
    command what_;
    pid_t pid_ = -1;
    int output_fd = -1;  // unlinked temporary files that the program writes to
    int error_fd = -1;
};

// "exit status n" or "killed by signal n"; empty for a program that ended with 0.
std::string failure_text(int wait_status);

// A command to run, what follows when it succeeded, and, when instead is set, the jobs that
// take its place if it fails: its failure then stops nothing and its output is dropped.
struct job {
    command what;
    std::function<void()> succeeded;
    std::function<std::vector<job>()> instead;
};

// Runs the jobs, at most at_once at a time, each printed when it starts and followed by its
// output when it ends, its standard error on standard error. At the first failure no other
// command starts; the ones running are waited for, and build_error names the failed command and
// its status.
void run_jobs(std::vector<job> jobs, unsigned at_once);

// The commands as jobs with nothing after them.
void run_commands(const std::vector<command> &commands, unsigned at_once);
