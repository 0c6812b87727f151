// One run at a time per program: whole runs of the installed ulc and ulcb on one folder, a
// second run waiting while another holds the program's group directory, runs started at once,
// and runs killed with SIGKILL, which leave no lock held.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "runtime_environment.h"

namespace fs = std::filesystem;

namespace {

struct process {
    pid_t pid = -1;
    std::string out, err;  // the files of its standard output and error
};

// Starts the program of the installation (bin/ulc or bin/ulcb) in the current directory.
process start(const std::string &tool, const std::vector<std::string> &args, const std::string &name) {
    process p{-1, name + ".out", name + ".err"};
    p.pid = fork();
    if (p.pid == 0) {
        int out = open(p.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open(p.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int none = open("/dev/null", O_RDONLY);
        dup2(none, 0);
        dup2(out, 1);
        dup2(err, 2);
        setenv("KESTAVIN", KESTAVIN_DIR, 1);
        std::string path = std::string(KESTAVIN_DIR) + "bin/" + tool;
        std::vector<char *> argv{path.data()};
        for (auto &a : args) argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        execv(path.c_str(), argv.data());
        _exit(127);
    }
    return p;
}

int wait_for(const process &p) {
    int status = 0;
    waitpid(p.pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

bool running(const process &p) {
    siginfo_t info{};
    return waitid(P_PID, p.pid, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
}

int run(const std::string &tool, const std::vector<std::string> &args, const std::string &name = "run") {
    return wait_for(start(tool, args, name));
}

// Polls for at most ten seconds.
bool eventually(const std::function<bool()> &condition) {
    for (int i = 0; i < 1000; i++) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// The lock as another run would hold it, from this process.
struct held_lock {
    int fd;
    explicit held_lock(const std::string &directory)
        : fd(open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        EXPECT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0) << "the lock is held by another process";
    }
    ~held_lock() { close(fd); }
};

bool lock_free(const std::string &directory) {
    int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY);
    bool free = fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0;
    close(fd);
    return free;
}

const char *waiting = "waiting for another run on prog\n";

// A program with literal strings in a class of its own, so that both forms have a literal table
// and more than one generated class.
class run_lock : public ::testing::Test {
protected:
    void SetUp() override {
        for (auto p : {"prog.p", "prog.op", "prog.pdb", "prog", "ulcb.inp", "ulc.err"}) fs::remove_all(p);
        fs::create_directories("src");
        write_file("src/prog.e",
                   "class PROG\ncreation make\nfeature\n"
                   "    make is local io: BASIC_IO; w: WORDS do !!io; !!w\n"
                   "        io.put_string (\"first \"); io.put_string (w.word); io.new_line end\n"
                   "end\n");
        write_words("second");
        write_file("prog.pdl",
                   "program prog root prog : \"make\" cluster \"$KESTAVIN/library/kernel\" end "
                   "\"$KESTAVIN/library/containers\" end \"src\" end end -- program prog\n");
    }
    static void write_words(const std::string &word) {
        write_file("src/words.e", "class WORDS\nfeature\n    word: STRING is do Result := \"" + word +
                                          "\" end\nend\n");
    }
    // Builds and runs the program that the last request names: its output, or the failure.
    static std::string built_output() {
        if (run("ulcb", {"-j", "2"}, "build") != 0) return "build failed: " + file_text("build.err");
        if (system("./prog > prog.out 2>&1") != 0) return "run failed: " + file_text("prog.out");
        return file_text("prog.out");
    }
};

TEST_F(run_lock, a_second_run_waits_for_the_first_and_says_so) {
    ASSERT_EQ(run("ulc", {"prog"}), 0);
    write_words("third");
    {
        std::optional<held_lock> other(std::in_place, "prog.pdb");
        process compiler = start("ulc", {"prog"}, "waiting");
        ASSERT_TRUE(eventually([&] { return file_text(compiler.out) == waiting; })) << file_text(compiler.out);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_TRUE(running(compiler));
        // The waiting run has touched nothing: the request and the database stand as they were.
        EXPECT_TRUE(fs::exists("ulcb.inp"));
        EXPECT_TRUE(fs::exists("prog.p/dbase.ver"));
        other.reset();
        EXPECT_EQ(wait_for(compiler), 0) << file_text(compiler.err);
    }
    EXPECT_EQ(built_output(), "first third\n");

    // The build step waits too, and then builds the request that stands after the wait.
    {
        std::optional<held_lock> other(std::in_place, "prog.pdb");
        process build = start("ulcb", {}, "waiting");
        ASSERT_TRUE(eventually([&] { return file_text(build.out) == waiting; })) << file_text(build.out);
        EXPECT_TRUE(running(build));
        fs::remove("ulcb.inp");
        other.reset();
        EXPECT_EQ(wait_for(build), 1);
        EXPECT_NE(file_text(build.err).find("no build request"), std::string::npos) << file_text(build.err);
    }
}

TEST_F(run_lock, an_interrupt_ends_the_wait) {
    ASSERT_EQ(run("ulc", {"prog"}), 0);
    held_lock other("prog.pdb");
    process compiler = start("ulc", {"prog"}, "interrupted");
    ASSERT_TRUE(eventually([&] { return file_text(compiler.out) == waiting; }));
    kill(compiler.pid, SIGINT);
    EXPECT_EQ(wait_for(compiler), 255);
    EXPECT_NE(file_text("eiffel.err").find("aborted by user"), std::string::npos);
    EXPECT_TRUE(fs::exists("prog.p/dbase.ver"));
}

// Runs of both forms and of the build step, started together in one folder, each ending right:
// every run 0, and each form's program then prints the texts of the last edit.
TEST_F(run_lock, runs_started_at_once_in_one_folder_all_end_right) {
    const std::vector<std::string> words{"one", "two", "three", "four"};
    for (size_t round = 0; round < words.size(); round++) {
        write_words(words[round]);
        std::vector<process> runs{start("ulc", {"prog"}, "a"), start("ulc", {"-o", "prog"}, "b"),
                                  start("ulc", {"prog"}, "c"), start("ulc", {"-o", "prog"}, "d")};
        for (const process &p : runs) EXPECT_EQ(wait_for(p), 0) << round << file_text(p.out) << file_text(p.err);
        std::string expected = "first " + words[round] + "\n";
        for (const char *form : {"", "-o"}) {
            std::vector<std::string> args{"prog"};
            if (*form) args.insert(args.begin(), form);
            // Two runs at once again, the later one then finding nothing to do.
            process first = start("ulc", args, "e"), second = start("ulc", args, "f");
            EXPECT_EQ(wait_for(first), 0) << file_text(first.err);
            EXPECT_EQ(wait_for(second), 0) << file_text(second.err);
            EXPECT_EQ(built_output(), expected) << round << form;
            process compiler = start("ulc", args, "g"), build = start("ulcb", {}, "h");
            EXPECT_EQ(wait_for(compiler), 0);
            int built = wait_for(build);
            EXPECT_TRUE(built == 0 || file_text(build.err).find("no build request") != std::string::npos)
                    << file_text(build.err);
            EXPECT_EQ(built_output(), expected) << round << form;
        }
    }
}

TEST_F(run_lock, a_run_killed_with_sigkill_leaves_no_lock_held) {
    // Killed at times spread over a whole run: in the settings, the passes and the save.
    for (int delay_ms : {5, 30, 80, 150, 300}) {
        for (auto p : {"prog.p", "prog.op", "prog.pdb"}) fs::remove_all(p);
        process compiler = start("ulc", {"prog"}, "killed");
        std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
        kill(compiler.pid, SIGKILL);
        wait_for(compiler);
        if (fs::exists("prog.pdb")) {
            EXPECT_TRUE(lock_free("prog.pdb")) << delay_ms;
        }
        EXPECT_EQ(run("ulc", {"prog"}, "after"), 0) << delay_ms;
        EXPECT_EQ(file_text("after.out").find("waiting"), std::string::npos) << delay_ms;
    }
    EXPECT_EQ(built_output(), "first second\n");

    // The build step killed while its compiles run: the compiles it started do not keep the lock.
    write_words("fifth");
    fs::remove_all("prog.p");
    ASSERT_EQ(run("ulc", {"prog"}), 0);
    process build = start("ulcb", {"-j", "1"}, "killed");
    ASSERT_TRUE(eventually([&] { return file_text(build.out).find("-c ") != std::string::npos; }));
    kill(build.pid, SIGKILL);
    wait_for(build);
    // A compile that the build was starting holds the lock until its program is loaded.
    EXPECT_TRUE(eventually([] { return lock_free("prog.pdb"); }));
    EXPECT_EQ(built_output(), "first fifth\n");
}

}  // namespace
