// Whole runs of the ulc binary: the markers it leaves, the closing messages and exit status,
// an interrupt during a run, runs killed at random points followed by a normal run, and passes 1 to 3
// over a program that uses the class library.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <sstream>
#include <thread>

#include "comp_mgr.h"
#include "edbase.h"
#include "object_file.h"
#include "runtime_environment.h"
#include "str_mgr.h"
#include "ulc_process.h"

namespace fs = std::filesystem;

namespace {

uint32_t marker(const std::string &path) {
    std::string b = file_text(path);
    if (b.size() < 8) return 0;
    return static_cast<uint8_t>(b[0]) | static_cast<uint8_t>(b[1]) << 8 | static_cast<uint8_t>(b[2]) << 16 |
            static_cast<uint32_t>(static_cast<uint8_t>(b[3])) << 24;
}

const uint32_t version = edbase::version;

const char *failed = "\n**** Compilation failed.\n**** Error messages can be found in \"ulc.err\".\n";

class ulc_runs : public ::testing::Test {
protected:
    void SetUp() override {
        for (auto p : {"prog.p", "prog.op", "prog.pdb", "prog.pdl", "ulcb.inp", "ulc.err"}) fs::remove_all(p);
        fs::create_directories("src");
        write_file("src/prog.e", "class PROG\ncreation make\nfeature\n    make is do end\nend\n");
        write_file("prog.pdl",
                   "program prog root prog : \"make\" cluster \"$KESTAVIN/library/kernel\" end "
                   "\"src\" end end -- program prog\n");
    }
};

TEST_F(ulc_runs, first_run_leaves_both_markers_and_the_build_request) {
    run_result r = run_ulc({"prog"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(marker("prog.pdb/dbase.ver"), version);
    EXPECT_EQ(marker("prog.p/dbase.ver"), version);
    EXPECT_EQ(file_text("prog.p/eiffel.h"), file_text(std::string(KESTAVIN_DIR) + "run3/eiffel.h"));
    EXPECT_EQ(file_text("ulcb.inp"), "N\nprog\n");
    // The literal table, empty for a program without literals; the inline header only in finish mode.
    EXPECT_NE(file_text("prog.p/els.h").find("extern CHARACTER  *ELSA [];"), std::string::npos);
    EXPECT_NE(file_text("prog.p/els.c").find("(CHARACTER *) 0\n};"), std::string::npos);
    EXPECT_FALSE(fs::exists("prog.p/e_inline.h"));
    ASSERT_EQ(run_ulc({"-f", "prog"}).status, 0);
    EXPECT_NE(file_text("prog.op/e_inline.h").find("#define   CF"), std::string::npos);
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
    EXPECT_EQ(marker("prog.op/dbase.ver"), version);
    EXPECT_EQ(file_text("ulcb.inp"), "O\nprog\n");
}

TEST_F(ulc_runs, bad_or_missing_marker_clears_that_directory) {
    ASSERT_EQ(run_ulc({"prog"}).status, 0);
    write_file("prog.p/edb12_6.db", "stale");
    write_file("prog.p/dbase.ver", std::string("\x01\x00\x00\x00\x00\x00\x00\x00", 8));
    EXPECT_EQ(run_ulc({"prog"}).status, 0);
    EXPECT_NE(file_text("prog.p/edb12_6.db"), "stale");
    EXPECT_EQ(marker("prog.p/dbase.ver"), version);
    write_file("prog.p/edb12_6.db", "stale");
    fs::remove("prog.p/dbase.ver");
    EXPECT_EQ(run_ulc({"prog"}).status, 0);
    EXPECT_NE(file_text("prog.p/edb12_6.db"), "stale");
}

// A run that fails leaves the build step nothing to build, not even the request of an earlier
// run; the build step then says so and fails.
TEST_F(ulc_runs, a_failed_run_leaves_no_build_request) {
    ASSERT_EQ(run_ulc({"prog"}).status, 0);
    ASSERT_TRUE(fs::exists("ulcb.inp"));
    write_file("src/prog.e", "class PROG\ncreation make\nfeature\n    make is do nowhere := 1 end\nend\n");
    EXPECT_EQ(run_ulc({"prog"}).status, 255);
    EXPECT_FALSE(fs::exists("ulcb.inp"));
    int status = std::system(KESTAVIN_DIR "bin/ulcb > ulcb.out 2> ulcb.err");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    EXPECT_EQ(file_text("ulcb.err"),
              "ulcb: no build request (ulcb.inp): run the compiler first\nulcb: build failed\n");
}

// A line written over an earlier one after a carriage return covers all that was visible of it:
// here the line of a cluster with a long name and the shorter line that ends pass 0.
TEST_F(ulc_runs, progress_lines_leave_no_tail_of_a_longer_line) {
    const std::string cluster = "src_of_a_program_whose_cluster_has_a_long_name";
    fs::remove_all(cluster);
    fs::rename("src", cluster);
    write_file("prog.pdl",
               "program prog root prog : \"make\" cluster \"$KESTAVIN/library/kernel\" end \"" + cluster +
                       "\" end end -- program prog\n");
    run_result r = run_ulc({"prog"});
    fs::rename(cluster, "src");
    ASSERT_EQ(r.status, 0) << r.err;
    size_t visible = 0, start = 0;  // visible: of the line that the last carriage return left open
    for (size_t at = 0; at < r.out.size(); at++) {
        if (r.out[at] != '\r' && r.out[at] != '\n') continue;
        std::string line = r.out.substr(start, at - start);
        EXPECT_GE(line.size(), visible) << "\"" << line << "\" after a longer line";
        visible = r.out[at] == '\r' ? line.find_last_not_of(' ') + 1 : 0;
        start = at + 1;
    }
    EXPECT_NE(r.out.find("Pass 0 done (2 clusters read)."), std::string::npos) << r.out;
}

// With option w, the truncation warning names the one place where a REAL becomes an INTEGER,
// not the INTEGER addition that is given a REAL operand.
TEST_F(ulc_runs, real_truncated_only_where_a_real_becomes_an_integer) {
    write_file("src/prog.e",
               "class PROG\ncreation make\nfeature\n    make is\n        local\n"
               "            i: INTEGER; r: REAL\n        do\n            r := i + 0.5\n"
               "            i := r\n        end\nend\n");
    run_result r = run_ulc({"-w", "prog"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("\n\nWarning in line 9 :\nReal truncated to integer\n"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("Real truncated"), r.err.rfind("Real truncated")) << r.err;
}

// Pass 0 reads the description into the universe; its first fault ends the run, and the
// database is saved with both markers, trusted by the next run.
TEST_F(ulc_runs, pass_0_lists_the_clusters_and_stops_at_a_fault) {
    run_result r = run_ulc({"prog"});
    EXPECT_TRUE(
            r.out.starts_with("Pass 0 on cluster kernel                      \rPass 0 on cluster src      "
                              "                \rPass 0 done (2 clusters read).               \n\n"))
            << r.out;
    write_file("prog.pdl", "program prog root prog : \"make\" cluster \"src\" end \"none\" end end");
    r = run_ulc({"prog"});
    EXPECT_EQ(r.status, 255);
    EXPECT_TRUE(r.out.ends_with(failed)) << r.out;
    EXPECT_EQ(file_text("ulc.err"),
              "--------- Pass 0---------\n\n\n\nError in line 1 :\nThe cluster \"" +
                      (fs::current_path() / "none").string() +
                      "\" is not accessible.  \n"
                      "Last symbol : \"end\"\n");
    EXPECT_EQ(marker("prog.pdb/dbase.ver"), version);
    EXPECT_EQ(marker("prog.p/dbase.ver"), version);
}

// The error file of a failed run (a settings failure, a class text in error) does not outlive
// a later run that ends well; a run that reports a warning has it in a file of its own.
TEST_F(ulc_runs, a_run_that_ends_well_leaves_no_earlier_error_file) {
    EXPECT_EQ(run_ulc({"--help"}).status, 255);
    EXPECT_TRUE(fs::exists("ulc.err"));
    EXPECT_EQ(run_ulc({"prog"}).status, 0);
    EXPECT_FALSE(fs::exists("ulc.err"));
    write_file("src/prog.e", "class PROG\ncreation make\nfeature\n    make is do x := 1 end\nend\n");
    EXPECT_EQ(run_ulc({"prog"}).status, 255);
    EXPECT_TRUE(fs::exists("ulc.err"));
    write_file("src/prog.e", "class PROG\ncreation make\nfeature\n    make is do end\nend\n");
    EXPECT_EQ(run_ulc({"prog"}).status, 0);
    EXPECT_FALSE(fs::exists("ulc.err"));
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
    write_file(
            "main.e",
            "class MAIN creation make feature make is do end end\n");  // the root class, in the cluster "." of the description's template
    int input;
    pid_t pid = start_ulc({"prog"}, input);
    // Up to 30 s for the prompt: a sanitized build on a loaded machine starts slowly, and an
    // interrupt before the run installs its handler would end it outright.
    for (int i = 0; i < 3000 && file_text("run.out").find("root class") == std::string::npos; i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    kill(pid, SIGINT);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::string answers = "main\nmake\n";
    signal(SIGPIPE, SIG_IGN);  // a run that ended early must not end the test
    EXPECT_EQ(write(input, answers.data(), answers.size()), static_cast<ssize_t>(answers.size()));
    run_result r = finish(pid, input);
    EXPECT_EQ(r.status, 255);
    EXPECT_NE(r.out.find("\n**** Compiler aborted by user\n"), std::string::npos) << r.out;
    EXPECT_EQ(marker("prog.pdb/dbase.ver"), version);
    EXPECT_EQ(marker("prog.p/dbase.ver"), version);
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
                EXPECT_EQ(marker(m), version) << m;  // a marker is whole or absent
            }
        }
        run_result r = run_ulc({"prog"});
        ASSERT_EQ(r.status, 0) << r.out << r.err;
        EXPECT_EQ(marker("prog.pdb/dbase.ver"), version);
        EXPECT_EQ(marker("prog.p/dbase.ver"), version);
        EXPECT_EQ(file_text("ulcb.inp"), "N\nprog\n");
        EXPECT_EQ(file_text("prog.p/eiffel.h"), file_text(std::string(KESTAVIN_DIR) + "run3/eiffel.h"));
    }
}

// {====== A database left unsound, and failures that name their file ======}

// The generated C files and build lists of a cluster directory, by name.
std::map<std::string, std::string> generated(const std::string &dir) {
    std::map<std::string, std::string> files;
    for (const auto &f : fs::directory_iterator(dir)) {
        std::string name = f.path().filename().string(), ext = f.path().extension().string();
        if (f.is_regular_file() && (ext == ".c" || ext == ".h" || name == "compile.dat" || name == "link.dat"))
            files[name] = file_text(f.path().string());
    }
    return files;
}

// What a killed run's printer leaves: "ulc" and six characters of its safe temporary name.
std::vector<std::string> temporaries(const std::string &dir) {
    std::vector<std::string> names;
    for (const auto &f : fs::directory_iterator(dir)) {
        std::string name = f.path().filename().string();
        if (name.size() == 9 && name.starts_with("ulc")) names.push_back(name);
    }
    return names;
}

// Every database file of both directories in turn, deleted, emptied or replaced by a directory
// under good markers: the run says the database is damaged and rebuilds it, or, for a
// directory, stops and names it; once it is removed the next run rebuilds. The program after
// each is the one of a clean run.
TEST_F(ulc_runs, a_deleted_emptied_or_directory_database_file_is_never_trusted) {
    ASSERT_EQ(run_ulc({"prog"}).status, 0);
    const auto clean = generated("prog.p");
    std::vector<std::string> files;
    for (auto dir : {"prog.pdb", "prog.p"})
        for (const auto &f : fs::directory_iterator(dir))
            if (f.path().extension() == ".db") files.push_back(f.path().string());
    std::sort(files.begin(), files.end());
    ASSERT_EQ(files.size(), 13u) << "every file but the type manager's, never written";
    enum kind { deleted, emptied, directory };
    for (const std::string &path : files) {
        for (kind k : {deleted, emptied, directory}) {
            SCOPED_TRACE(path + " " + std::to_string(k));
            fs::remove(path);
            if (k == emptied) write_file(path, "");
            if (k == directory) fs::create_directory(path);
            run_result r = run_ulc({"prog"});
            if (k == directory) {
                EXPECT_EQ(r.status, 255);
                EXPECT_NE(r.err.find("\"" + path + "\" is a directory"), std::string::npos) << r.err;
                EXPECT_NE(file_text("ulc.err").find(path), std::string::npos);
                EXPECT_TRUE(r.out.ends_with(failed)) << r.out;
                fs::remove(path);
                r = run_ulc({"prog"});
            } else {
                EXPECT_NE(r.err.find("Warning: the database file \"" + path + "\" is damaged"),
                          std::string::npos)
                        << r.err;
            }
            ASSERT_EQ(r.status, 0) << r.out << r.err;
            EXPECT_TRUE(generated("prog.p") == clean);
            EXPECT_EQ(marker("prog.pdb/dbase.ver"), version);
            EXPECT_EQ(marker("prog.p/dbase.ver"), version);
        }
    }
}

// A record that no save can have written (a reason word outside the seven reasons), under a
// marker rewritten to trust it: the run finds it while it has written nothing, ends unsaved and
// leaves no marker behind, so the next run rebuilds instead of meeting the same record again.
TEST_F(ulc_runs, a_damaged_record_found_before_any_write_makes_the_next_run_rebuild) {
    ASSERT_EQ(run_ulc({"prog"}).status, 0);
    const auto clean = generated("prog.p");
    comp_mgr reasons;
    reasons.make("prog.p/edb12_6.db");
    reasons.set_bit(1, 128);
    reasons.save("prog.p/edb12_6.db");
    auto state = edbase::check_version("prog.p", "prog.p/dbase.ver", edbase::cluster_count);
    ASSERT_TRUE(state);
    edbase::write_version("prog.p/dbase.ver", state->generation, edbase::cluster_files, edbase::cluster_count);
    auto database = [] {
        std::map<std::string, std::string> files;
        for (auto dir : {"prog.pdb", "prog.p"})
            for (const auto &f : fs::directory_iterator(dir))
                if (f.path().extension() == ".db") files[f.path().string()] = file_text(f.path().string());
        return files;
    };
    const auto damaged = database();
    run_result r = run_ulc({"prog"});
    EXPECT_EQ(r.status, 255);
    EXPECT_NE(r.err.find("Warning: the database is damaged"), std::string::npos) << r.err;
    EXPECT_TRUE(database() == damaged) << "the run wrote a database file";
    EXPECT_FALSE(fs::exists("prog.pdb/dbase.ver"));
    EXPECT_FALSE(fs::exists("prog.p/dbase.ver"));
    r = run_ulc({"prog"});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.err.find("damaged"), std::string::npos) << r.err;
    EXPECT_TRUE(generated("prog.p") == clean);
    EXPECT_EQ(marker("prog.pdb/dbase.ver"), version);
    EXPECT_EQ(marker("prog.p/dbase.ver"), version);
}

// Runs killed at random moments, some while the printer writes a temporary file, and one such
// file planted as a killed run leaves it: the next run removes them.
TEST_F(ulc_runs, the_temporary_files_of_killed_runs_are_removed_by_the_next_run) {
    auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(run_ulc({"prog"}).status, 0);
    auto span = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    std::mt19937 random(777);
    for (int i = 0; i < 12; i++) {
        fs::remove_all("prog.p");  // every C file is written again
        int input;
        pid_t pid = start_ulc({"prog"}, input);
        std::this_thread::sleep_for(std::chrono::microseconds(random() % (span.count() + 1)));
        kill(pid, SIGKILL);
        finish(pid, input);
        if (i == 0) {
            // The kill may come after the run ended; a run killed while it writes a temporary
            // file has always deleted the directory's marker first.
            fs::create_directories("prog.p");
            fs::remove("prog.p/dbase.ver");
            write_file("prog.p/ulcK3x9Qz", "int x;\n");
        }
        run_result r = run_ulc({"prog"});
        ASSERT_EQ(r.status, 0) << r.out << r.err;
        EXPECT_EQ(temporaries("prog.p"), std::vector<std::string>{}) << i;
        EXPECT_EQ(temporaries("prog.pdb"), std::vector<std::string>{}) << i;
    }
}

// A run that gives more names than a seed can hold stops; the database it leaves is not
// trusted, so once the text is mended the next run rebuilds it and gives the program of a
// clean run.
TEST_F(ulc_runs, the_name_limit_reached_then_mended) {
    std::string big = "class BIG\nfeature\n";
    for (int i = 0; i < 254000; i += 10) {
        big += "    ";
        for (int k = i; k < i + 10; k++) big += "a" + std::to_string(k) + (k + 1 < i + 10 ? ", " : ": INTEGER\n");
    }
    write_file("src/big.e", big + "end\n");
    write_file("src/prog.e", "class PROG\ncreation make\nfeature\n    b: BIG\n    make is do end\nend\n");
    run_result r = run_ulc({"prog"});
    EXPECT_EQ(r.status, 255);
    EXPECT_NE(r.err.find("Implementation constraint: the system has more than 253951 names and texts."),
              std::string::npos)
            << r.err;
    EXPECT_TRUE(r.out.ends_with(failed)) << r.out;
    write_file("src/big.e", "class BIG\nfeature\n    a1, a2: INTEGER\nend\n");
    r = run_ulc({"prog"});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    auto mended = generated("prog.p");
    ASSERT_EQ(run_ulc({"prog"}).status, 0);
    EXPECT_TRUE(generated("prog.p") == mended);
    for (auto dir : {"prog.p", "prog.pdb"}) fs::remove_all(dir);
    ASSERT_EQ(run_ulc({"prog"}).status, 0);
    EXPECT_TRUE(generated("prog.p") == mended);
}

// A disk that fills up at many points of a first run and of a run after an edit: each run that
// fails says on standard error that the disk is full and which file, and points to a "ulc.err"
// that exists; the next run on a disk with room gives the program of a clean run.
TEST_F(ulc_runs, a_full_disk_names_the_file_that_could_not_be_written) {
    ASSERT_EQ(run_ulc({"prog"}).status, 0);
    const auto clean = generated("prog.p");
    int failures = 0;
    for (rlim_t limit : {4096, 8192, 12288, 16384, 24576, 32768, 49152, 65536}) {
        for (bool edited : {false, true}) {
            SCOPED_TRACE(std::to_string(limit) + (edited ? " edited" : " fresh"));
            if (edited)
                write_file("src/prog.e", "class PROG\ncreation make\nfeature\n    make is do end\n    x: INTEGER\nend\n");
            else
                for (auto dir : {"prog.p", "prog.pdb"}) fs::remove_all(dir);
            fs::remove("ulc.err");
            run_result r = run_ulc({"prog"}, limit);
            if (r.status != 0) {
                failures++;
                EXPECT_EQ(r.status, 255);
                EXPECT_NE(r.err.find("The disk is full: the file \""), std::string::npos) << r.out << r.err;
                EXPECT_EQ(r.err.find("Internal error"), std::string::npos) << r.err;
                EXPECT_EQ(r.err.find("/ulc"), std::string::npos) << "names the target, not its temporary file";
                EXPECT_NE(r.out.find("\n**** Compilation failed."), std::string::npos) << r.out;
                if (r.out.find("\"ulc.err\"") != std::string::npos) {
                    EXPECT_TRUE(fs::exists("ulc.err"));
                }
            }
            write_file("src/prog.e", "class PROG\ncreation make\nfeature\n    make is do end\nend\n");
            r = run_ulc({"prog"});
            ASSERT_EQ(r.status, 0) << r.out << r.err;
            EXPECT_TRUE(generated("prog.p") == clean);
        }
    }
    EXPECT_GE(failures, 8);
}

// {====== Pass 1: a program that uses the class library ======}

// The records of one database directory, each decoded and encoded again with a class table of
// its own: equal graphs give equal bytes, whatever the order in which the files were written.
std::map<std::string, std::vector<record_bytes>> stored_state(const std::string &dir) {
    std::map<std::string, std::pair<int32_t, std::string>> ids;
    class_table canonical{[&](const std::string &name, const std::string &layout) {
                              return ids.try_emplace(name, static_cast<int32_t>(ids.size() + 2), layout)
                                      .first->second.first;
                          },
                          [](int32_t) { return std::make_pair(std::string(), std::string()); }};
    std::map<std::string, std::vector<record_bytes>> state;
    for (auto &entry : fs::directory_iterator(dir)) {
        if (entry.path().extension() != ".db") continue;
        object_file f(entry.path().string());
        auto &records = state[entry.path().filename().string()];
        for (int32_t key : f.keys()) records.push_back(record_writer(canonical).encode(*f.item(key)));
        f.close();
    }
    return state;
}

// The class's C file, "C" and its class code.
std::string c_file_of(const std::string &name) {
    object_file names("prog.pdb/edb12_1.db");
    auto codes = std::dynamic_pointer_cast<str_mgr>(names.item(1));
    names.close();
    return "C" + std::to_string(codes->class_code(name));
}

// The classes a run parsed, in the order of its console lines, and its summary line.
struct pass1_lines {
    std::vector<std::string> parsed;
    std::string summary;
};

pass1_lines pass1_of(const std::string &out) {
    pass1_lines lines;
    std::string prefix = "Pass 1 on class ";
    for (size_t at = out.find(prefix); at != std::string::npos; at = out.find(prefix, at + 1)) {
        size_t end = out.find(' ', at + prefix.size());
        lines.parsed.push_back(out.substr(at + prefix.size(), end - at - prefix.size()));
        EXPECT_EQ(out.substr(end, 17), "                \r");
    }
    size_t summary = out.find("Pass 1 : ");
    if (summary != std::string::npos)
        lines.summary = out.substr(summary, out.find('\n', summary) + 1 - summary);
    return lines;
}

std::string summary(int parsed, int visited) {
    return "Pass 1 : " + std::to_string(parsed) + "/" + std::to_string(visited) +
            " Classes recompiled.            \n";
}

const char *prog_text = R"(class PROG
creation make
feature
    make is
        local
            io: BASIC_IO
            numbers: LIST [INTEGER]
            names: HASH_TABLE [STRING, STRING]
            c: C
        do
            !!io
            io.put_string ("hi%N")
            !!c
        end
end
)";

const char *a_text = R"(class A
feature
    value: INTEGER
    set (v: INTEGER) is do value := v end
end
)";

const char *b_text = R"(class B
inherit A
creation make
feature
    make is do set (1) end
    twice: INTEGER is do Result := value * 2 end
end
)";

const char *c_text = "class C\nfeature\n    b: B\nend\n";

class pass1_runs : public ::testing::Test {
protected:
    void SetUp() override {
        for (auto p : {"prog.p", "prog.op", "prog.pdb", "prog.pdl", "ulcb.inp", "ulc.err", "src"})
            fs::remove_all(p);
        fs::create_directories("src");
        write_file("src/prog.e", prog_text);
        write_file("src/a.e", a_text);
        write_file("src/b.e", b_text);
        write_file("src/c.e", c_text);
        write_file("prog.pdl",
                   "program prog root prog : \"make\" cluster \"$KESTAVIN/library/kernel\" end "
                   "\"$KESTAVIN/library/containers\" end \"src\" end end -- program prog\n");
    }
    // A first run from an empty database: every class reached is parsed once.
    pass1_lines clean_run() {
        run_result r = run_ulc({"prog"});
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        pass1_lines lines = pass1_of(r.out);
        visited = std::stoi(lines.summary.substr(lines.summary.find('/') + 1));
        return lines;
    }
    // A run that parses no class.
    void expect_no_change() {
        run_result r = run_ulc({"prog"});
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        EXPECT_EQ(pass1_of(r.out).parsed.size(), 0u) << r.out;
        EXPECT_EQ(pass1_of(r.out).summary, summary(0, visited));
    }
    int visited = 0;
};

TEST_F(pass1_runs, the_first_run_parses_each_class_once_and_a_rerun_none) {
    pass1_lines first = clean_run();
    auto count = [&](const char *name) { return std::count(first.parsed.begin(), first.parsed.end(), name); };
    for (auto name : {"prog", "a", "b", "c", "any", "general", "basic_io", "hash_table", "string", "integer"})
        EXPECT_EQ(count(name), 1) << name;
    // An expansion shows by its base class name: LIST [INTEGER] is parsed as "_i_list".
    EXPECT_GE(count("list"), 1);
    EXPECT_GE(count("zor_spec"), 2);
    EXPECT_EQ(first.summary, summary(static_cast<int>(first.parsed.size() - count("none")), visited));
    EXPECT_GE(visited + 1, static_cast<int>(first.parsed.size()));
    expect_no_change();
}

TEST_F(pass1_runs, editing_a_body_parses_and_translates_that_class_alone) {
    clean_run();
    write_file("prog.p/cc.suc", "");  // as a successful build leaves it
    std::string edited = b_text;
    edited.replace(edited.find("set (1)"), 7, "set (100)");
    write_file("src/b.e", edited);
    run_result r = run_ulc({"prog"});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(pass1_of(r.out).parsed, std::vector<std::string>{"b"});
    EXPECT_EQ(pass1_of(r.out).summary, summary(1, visited));
    EXPECT_EQ(translated(r.out), std::vector<std::string>{"b"});
    EXPECT_EQ(listed("prog.p/compile.dat"), std::vector<std::string>{c_file_of("b")});
    expect_no_change();
}

TEST_F(pass1_runs, editing_a_signature_translates_the_class_and_its_heirs) {
    clean_run();
    write_file("prog.p/cc.suc", "");  // as a successful build leaves it
    std::string edited = a_text;
    edited.replace(edited.find("v: INTEGER"), 10, "v: REAL");
    write_file("src/a.e", edited);
    run_result r = run_ulc({"prog"});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(pass1_of(r.out).parsed, std::vector<std::string>{"a"});
    EXPECT_EQ(flattened(r.out), (std::vector<std::string>{"a", "b"})) << "the class and its heir";
    EXPECT_EQ(translated(r.out), (std::vector<std::string>{"a", "b"})) << "the class and its heir";
    auto files = listed("prog.p/compile.dat");
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{c_file_of("a"), c_file_of("b")}));
    expect_no_change();
}

TEST_F(pass1_runs, a_class_no_longer_reached_is_dropped_with_its_files) {
    clean_run();
    std::vector<std::string> dropped;
    for (auto name : {"a", "b", "c"}) dropped.push_back(c_file_of(name));
    std::string edited = prog_text;
    edited.replace(edited.find("            c: C\n"), 17, "");
    edited.replace(edited.find("            !!c\n"), 16, "");
    write_file("src/prog.e", edited);
    run_result r = run_ulc({"prog"});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(pass1_of(r.out).parsed, std::vector<std::string>{"prog"});
    // C, and B and A that only C reached, are gone.
    EXPECT_EQ(pass1_of(r.out).summary, summary(1, visited - 3));
    auto linked = listed("prog.p/link.dat");
    for (const std::string &file : dropped) {
        EXPECT_FALSE(fs::exists("prog.p/" + file + ".c")) << file;
        EXPECT_EQ(std::find(linked.begin(), linked.end(), file), linked.end()) << file;
    }
    visited -= 3;
    expect_no_change();
}

// Faulty texts: each gives its report and exit status 255 with the database saved; once the
// text is mended, the next run is the run of the mended system and a rerun parses nothing.
TEST_F(pass1_runs, faulty_texts_are_reported_and_the_run_after_the_mend_is_sound) {
    using namespace std::string_literals;
    clean_run();
    struct {
        const char *what;
        std::function<void()> fault;
        std::string report;
    } cases[] = {
            {"a class named but absent", [] { write_file("src/c.e", "class C\nfeature\n    d: D\nend\n"); },
             "The class \"d\" does not belong to this universe (*VTCT*)."},
            {"an inheritance cycle", [] { write_file("src/a.e", "class A\ninherit B\nend\n"); },
             "The inheritance graph contains a cycle :\n"},
            // Reported where the unchanged text of PROG names it, as a clean build reports it.
            {"a text that vanished", [] { fs::remove("src/c.e"); },
             "Error in line 9 :\nThe class \"c\" does not belong to this universe (*VTCT*)."},
            {"a text replaced by a directory",
             [] {
                 fs::remove("src/c.e");
                 fs::create_directory("src/c.e");
             },
             "Error in line 9 :\nThe class \"c\" does not belong to this universe (*VTCT*)."},
            {"a text replaced by a FIFO",
             [] {
                 fs::remove("src/c.e");
                 mkfifo("src/c.e", 0644);
             },
             "The class \"c\" is not accessible."},
            {"a syntax error",
             [] { write_file("src/b.e", "class B\ninherit A\nfeature\n    x is do x := end\nend\n"); },
             "Error in line 4 :"},
            {"a NUL byte in an instruction",
             [] {
                 write_file("src/b.e",
                            "class B\ninherit A\nfeature\n    x is\n        do\0\n        end\nend\n"s);
             },
             "Error in line 5 :"},
            // The text goes on after the NUL: the class named after it is reported.
            {"a NUL byte in a comment",
             [] { write_file("src/c.e", "class C\nfeature -- \0 b\n    b: B\n    d: D\nend\n"s); },
             "The class \"d\" does not belong to this universe (*VTCT*)."},
    };
    for (auto &c : cases) {
        c.fault();
        // A text that blocks must not hold the run.
        run_result r = run_ulc_within({"prog"}, 120);
        EXPECT_EQ(r.status, 255) << c.what;
        EXPECT_TRUE(r.out.ends_with(failed)) << c.what << r.out;
        EXPECT_NE(r.err.find(c.report), std::string::npos) << c.what << r.err;
        EXPECT_NE(file_text("ulc.err").find(c.report), std::string::npos) << c.what;
        EXPECT_EQ(marker("prog.pdb/dbase.ver"), version) << c.what;
        EXPECT_EQ(marker("prog.p/dbase.ver"), version) << c.what;
        fs::remove_all("src/c.e");
        write_file("src/a.e", a_text);
        write_file("src/b.e", b_text);
        write_file("src/c.e", c_text);
        r = run_ulc({"prog"});
        EXPECT_EQ(r.status, 0) << c.what << r.out << r.err;
        EXPECT_EQ(pass1_of(r.out).summary.substr(pass1_of(r.out).summary.find('/')),
                  summary(0, visited).substr(summary(0, visited).find('/')))
                << c.what;
        expect_no_change();
    }
}

// A syntax error in one class of many: the classes parsed before it are kept, the faulty one
// is parsed again after the mend, and the system then stands as after a clean run.
TEST_F(pass1_runs, a_syntax_error_in_the_middle_of_a_large_system) {
    std::string uses;
    for (int i = 1; i <= 60; i++) {
        std::string n = std::to_string(i), next = std::to_string(i + 1);
        write_file("src/k" + n + ".e",
                   "class K" + n + "\ninherit A\nfeature\n    f" + n + ": " + (i < 60 ? "K" + next : "B") +
                           "\n    g is do value := " + n + " end\nend\n");
    }
    std::string with_chain = prog_text;
    with_chain.replace(with_chain.find("            c: C\n"), 0, "            k: K1\n");
    write_file("src/prog.e", with_chain);
    pass1_lines clean = clean_run();
    auto clean_state = stored_state("prog.pdb");
    std::string good = file_text("src/k30.e");
    write_file("src/k30.e",
               "class K30\ninherit A\nfeature\n    f30: K31\n    g is do value := := 30 end\nend\n");
    fs::remove_all("prog.p");
    fs::remove_all("prog.pdb");
    run_result r = run_ulc({"prog"});
    EXPECT_EQ(r.status, 255);
    EXPECT_NE(r.err.find("Error in line 5 :"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("k30.e\""), std::string::npos) << r.err;
    write_file("src/k30.e", good);
    r = run_ulc({"prog"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    pass1_lines mended = pass1_of(r.out);
    EXPECT_LT(mended.parsed.size(), clean.parsed.size());
    EXPECT_NE(std::find(mended.parsed.begin(), mended.parsed.end(), "k30"), mended.parsed.end());
    EXPECT_EQ(mended.summary.substr(mended.summary.find('/')),
              summary(0, visited).substr(summary(0, visited).find('/')));
    expect_no_change();
}

// A class whose every routine has one bad instruction among changed good ones: its reports,
// and no C file of that translation. The file of the last good translation stays as it was, and the class is
// translated, and reported, again in every run until its text is mended.
TEST_F(pass1_runs, a_class_with_pass_3_errors_keeps_its_last_good_c_file) {
    clean_run();
    std::string c_file = "prog.p/" + c_file_of("b") + ".c";
    std::string good = file_text(c_file);
    auto files = [] {
        std::vector<std::string> names;
        for (const auto &f : fs::directory_iterator("prog.p")) names.push_back(f.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    std::vector<std::string> before = files();
    write_file("src/b.e", R"(class B
inherit A
creation make
feature
    make is do set (2); set (true) end
    twice: INTEGER is do Result := value * 3; Result := 'c' end
end
)");
    for (int run = 0; run < 2; run++) {
        run_result r = run_ulc({"prog"});
        EXPECT_EQ(r.status, 255) << r.out << r.err;
        EXPECT_EQ(translated(r.out), std::vector<std::string>{"b"}) << run;
        EXPECT_NE(r.err.find("Validity error in line 5 (VUAR-2) :"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("Validity error in line 6 (VJAR/VJRV) :"), std::string::npos) << r.err;
        EXPECT_EQ(file_text(c_file), good) << run;
        EXPECT_EQ(files(), before) << "no file made or left behind";
    }
    write_file("src/b.e", b_text);
    run_result r = run_ulc({"prog"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(translated(r.out), std::vector<std::string>{"b"});
    EXPECT_EQ(file_text(c_file), good);
    expect_no_change();
}

std::uintmax_t database_size() {
    std::uintmax_t total = 0;
    for (auto dir : {"prog.pdb", "prog.p"})
        for (const auto &f : fs::directory_iterator(dir))
            if (f.is_regular_file()) total += f.file_size();
    return total;
}

// The database files never reuse space; a file is rewritten compactly once it holds more dead
// bytes than live ones, so edit cycles keep it within twice a fresh build. The body grows and
// shrinks, so the edits also move the stored trees.
TEST_F(pass1_runs, a_hundred_body_edits_keep_the_database_within_twice_a_fresh_build) {
    clean_run();
    for (int cycle = 1; cycle <= 100; cycle++) {
        std::string edited = b_text;
        edited.replace(edited.find("set (1)"), 7,
                       "set (" + std::string(cycle % 7, '1') + std::to_string(cycle) + ")");
        write_file("src/b.e", edited);
        run_result r = run_ulc({"prog"});
        ASSERT_EQ(r.status, 0) << cycle << r.out << r.err;
        ASSERT_EQ(pass1_of(r.out).parsed, std::vector<std::string>{"b"}) << cycle;
    }
    std::uintmax_t edited = database_size();
    fs::remove_all("prog.p");
    fs::remove_all("prog.pdb");
    clean_run();
    EXPECT_LE(edited, 2 * database_size());
}

// Runs killed at random points through pass 1, each followed by a normal run: that run prints
// what a clean run or a rerun prints and leaves the stored state of a clean run.
TEST_F(pass1_runs, killed_runs_then_a_normal_run_give_the_state_of_a_clean_run) {
    run_result clean = run_ulc({"prog"});
    ASSERT_EQ(clean.status, 0) << clean.err;
    auto group = stored_state("prog.pdb"), cluster = stored_state("prog.p");
    run_result rerun = run_ulc({"prog"});
    auto start = std::chrono::steady_clock::now();
    run_ulc({"prog"});
    auto rerun_time = std::chrono::steady_clock::now() - start;
    fs::remove_all("prog.p");
    fs::remove_all("prog.pdb");
    start = std::chrono::steady_clock::now();
    run_ulc({"prog"});
    auto full_time = std::chrono::steady_clock::now() - start;
    std::mt19937 random(4321);
    for (int i = 0; i < 60; i++) {
        // Even kills come during a build from nothing, odd ones during a rerun.
        if (i % 2 == 0) {
            fs::remove_all("prog.p");
            fs::remove_all("prog.pdb");
        }
        auto span =
                std::chrono::duration_cast<std::chrono::microseconds>(i % 2 ? rerun_time : full_time).count();
        int input;
        pid_t pid = start_ulc({"prog"}, input);
        std::this_thread::sleep_for(std::chrono::microseconds(random() % (span + 1)));
        kill(pid, SIGKILL);
        finish(pid, input);
        run_result r = run_ulc({"prog"});
        ASSERT_EQ(r.status, 0) << i << r.out << r.err;
        EXPECT_TRUE(r.out == clean.out || r.out == rerun.out) << i << r.out;
        EXPECT_EQ(r.err.find("damaged"), std::string::npos) << i << r.err;
        EXPECT_TRUE(stored_state("prog.pdb") == group) << i;
        EXPECT_TRUE(stored_state("prog.p") == cluster) << i;
    }
}

}  // namespace
