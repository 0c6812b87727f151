// Whole runs of the ulc binary: the markers it leaves, the closing messages and exit status,
// an interrupt during a run, and runs killed at random points followed by a normal run.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <thread>

#include "runtime_environment.h"

namespace fs = std::filesystem;

namespace {

struct run_result {
    int status = -1;
    std::string out, err;
};

// Starts ulc with the arguments; its standard output and error go to files.
pid_t start_ulc(const std::vector<std::string> &args, int &input) {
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

run_result run_ulc(const std::vector<std::string> &args) {
    int input;
    pid_t pid = start_ulc(args, input);
    return finish(pid, input);
}

uint32_t marker(const std::string &path) {
    std::string b = file_text(path);
    if (b.size() != 8) return 0;
    return static_cast<uint8_t>(b[0]) | static_cast<uint8_t>(b[1]) << 8 | static_cast<uint8_t>(b[2]) << 16 |
            static_cast<uint32_t>(static_cast<uint8_t>(b[3])) << 24;
}

const char *failed = "\n**** Compilation failed.\n**** Error messages can be found in \"ulc.err\".\n";

class ulc_runs : public ::testing::Test {
protected:
    void SetUp() override {
        for (auto p : {"prog.p", "prog.op", "prog.pdb", "prog.pdl", "ulcb.inp", "ulc.err"}) fs::remove_all(p);
        fs::create_directories("src");
        write_file("src/any.e", "");
        write_file("src/prog.e", "");
        write_file("prog.pdl", "program prog root prog : \"make\" cluster \"src\" end end -- program prog\n");
    }
};

TEST_F(ulc_runs, first_run_leaves_both_markers_and_the_build_request) {
    run_result r = run_ulc({"prog"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(marker("prog.pdb/dbase.ver"), 13000u);
    EXPECT_EQ(marker("prog.p/dbase.ver"), 13000u);
    EXPECT_EQ(file_text("prog.p/eiffel.h"), file_text(std::string(KESTAVIN_DIR) + "run3/eiffel.h"));
    EXPECT_EQ(file_text("ulcb.inp"), "N\nprog\n");
    // The literal table, empty before pass 3 registers any; the inline header only in finish mode.
    EXPECT_NE(file_text("prog.p/els.h").find("extern CHARACTER  *ELSA [];"), std::string::npos);
    EXPECT_NE(file_text("prog.p/els.c").find("(CHARACTER *) 0\n};"), std::string::npos);
    EXPECT_FALSE(fs::exists("prog.p/e_inline.h"));
    ASSERT_EQ(run_ulc({"-f", "prog"}).status, 0);
    EXPECT_EQ(file_text("prog.op/e_inline.h"), "\n\n");
}

TEST_F(ulc_runs, no_build_request_without_the_c_step) {
    EXPECT_EQ(run_ulc({"-c", "prog"}).status, 0);
    EXPECT_FALSE(fs::exists("ulcb.inp"));
}

TEST_F(ulc_runs, finish_mode_deletes_every_database_file) {
    ASSERT_EQ(run_ulc({"-o", "prog"}).status, 0);
    for (int i = 1; i <= 14; i++)
        write_file(std::string(i <= 4 || i == 14 ? "prog.pdb" : "prog.op") + "/edb12_" + std::to_string(i) +
                           ".db",
                   "stale");
    run_result r = run_ulc({"-f", "prog"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    for (int i = 1; i <= 14; i++) {
        std::string path = std::string(i <= 4 || i == 14 ? "prog.pdb" : "prog.op") + "/edb12_" +
                std::to_string(i) + ".db";
        EXPECT_NE(file_text(path), "stale") << path;
    }
    EXPECT_EQ(marker("prog.op/dbase.ver"), 13000u);
    EXPECT_EQ(file_text("ulcb.inp"), "O\nprog\n");
}

TEST_F(ulc_runs, bad_or_missing_marker_clears_that_directory) {
    ASSERT_EQ(run_ulc({"prog"}).status, 0);
    write_file("prog.p/edb12_6.db", "stale");
    write_file("prog.p/dbase.ver", std::string("\x01\x00\x00\x00\x00\x00\x00\x00", 8));
    EXPECT_EQ(run_ulc({"prog"}).status, 0);
    EXPECT_FALSE(fs::exists("prog.p/edb12_6.db"));
    EXPECT_EQ(marker("prog.p/dbase.ver"), 13000u);
    write_file("prog.p/edb12_6.db", "stale");
    fs::remove("prog.p/dbase.ver");
    EXPECT_EQ(run_ulc({"prog"}).status, 0);
    EXPECT_FALSE(fs::exists("prog.p/edb12_6.db"));
}

// Pass 0 reads the description into the universe; its first fault ends the run, and the
// database is saved with both markers, trusted by the next run.
TEST_F(ulc_runs, pass_0_lists_the_clusters_and_stops_at_a_fault) {
    run_result r = run_ulc({"prog"});
    EXPECT_EQ(
            r.out,
            "Pass 0 on cluster src                      \rPass 0 done (1 clusters read).               \n\n");
    write_file("prog.pdl", "program prog root prog : \"make\" cluster \"src\" end \"none\" end end");
    r = run_ulc({"prog"});
    EXPECT_EQ(r.status, 255);
    EXPECT_TRUE(r.out.ends_with(failed)) << r.out;
    EXPECT_EQ(file_text("ulc.err"),
              "--------- Pass 0---------\n\n\n\nError in line 1 :\nThe cluster \"" +
                      (fs::current_path() / "none").string() +
                      "\" is not accessible.  \n"
                      "Last symbol : \"end\"\n");
    EXPECT_EQ(marker("prog.pdb/dbase.ver"), 13000u);
    EXPECT_EQ(marker("prog.p/dbase.ver"), 13000u);
}

TEST_F(ulc_runs, settings_failure_ends_with_the_closing_lines) {
    run_result r = run_ulc({});
    EXPECT_EQ(r.status, 255);
    EXPECT_NE(r.out.find(failed), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists("prog.pdb"));
}

// A failure while the output after the passes is written: the three PANIC lines, no save,
// so the next run rebuilds.
TEST_F(ulc_runs, write_failure_panics_and_saves_nothing) {
    ASSERT_EQ(run_ulc({"prog"}).status, 0);
    fs::remove("prog.p/eiffel.h");
    fs::create_directory("prog.p/eiffel.h");
    fs::remove("ulcb.inp");
    run_result r = run_ulc({"prog"});
    EXPECT_EQ(r.status, 255);
    EXPECT_TRUE(r.out.ends_with(
            std::string("\n**** PANIC -  Fatal write error.\n\n**** Database will be corrupted.\n") +
            "\n**** Use dbsweep.\n" + failed))
            << r.out;
    EXPECT_FALSE(fs::exists("prog.pdb/dbase.ver"));
    EXPECT_FALSE(fs::exists("prog.p/dbase.ver"));
    EXPECT_FALSE(fs::exists("ulcb.inp"));
}

// The interrupt comes while the description-file dialogue waits for its answer; the run goes
// on, notices it once the database is open, and ends as aborted with the database saved.
TEST_F(ulc_runs, interrupt_gives_the_aborted_message_and_a_trusted_database) {
    fs::remove("prog.pdl");
    write_file("main.e", "");  // the root class, in the cluster "." of the description's template
    int input;
    pid_t pid = start_ulc({"prog"}, input);
    for (int i = 0; i < 500 && file_text("run.out").find("root class") == std::string::npos; i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    kill(pid, SIGINT);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::string answers = "main\nmake\n";
    signal(SIGPIPE, SIG_IGN);  // a run that ended early must not end the test
    EXPECT_EQ(write(input, answers.data(), answers.size()), static_cast<ssize_t>(answers.size()));
    run_result r = finish(pid, input);
    EXPECT_EQ(r.status, 255);
    EXPECT_NE(r.out.find("\n**** Compiler aborted by user\n"), std::string::npos) << r.out;
    EXPECT_EQ(marker("prog.pdb/dbase.ver"), 13000u);
    EXPECT_EQ(marker("prog.p/dbase.ver"), 13000u);
    EXPECT_FALSE(fs::exists("ulcb.inp"));
    r = run_ulc({"prog"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.err.find("damaged"), std::string::npos);
}

// Runs killed at random points: the next run trusts a directory only where its marker is
// good, never reports damage it should have noticed, and ends as a clean run does.
TEST_F(ulc_runs, killed_runs_then_a_normal_run) {
    ASSERT_EQ(run_ulc({"prog"}).status, 0);
    std::mt19937 random(12345);
    for (int i = 0; i < 60; i++) {
        int input;
        const char *options[] = {"-w", "-o", "-f"};  // plain, optimised, finish mode
        pid_t pid = start_ulc({options[i % 3], "prog"}, input);
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 4000));
        kill(pid, SIGKILL);
        finish(pid, input);
        for (auto dir : {"prog.pdb", "prog.p", "prog.op"}) {
            std::string m = std::string(dir) + "/dbase.ver";
            if (fs::exists(m)) {
                EXPECT_EQ(marker(m), 13000u) << m;  // a marker is whole or absent
            }
        }
        run_result r = run_ulc({"prog"});
        ASSERT_EQ(r.status, 0) << r.out << r.err;
        EXPECT_EQ(marker("prog.pdb/dbase.ver"), 13000u);
        EXPECT_EQ(marker("prog.p/dbase.ver"), 13000u);
        EXPECT_EQ(file_text("ulcb.inp"), "N\nprog\n");
        EXPECT_EQ(file_text("prog.p/eiffel.h"), file_text(std::string(KESTAVIN_DIR) + "run3/eiffel.h"));
    }
}

}  // namespace
