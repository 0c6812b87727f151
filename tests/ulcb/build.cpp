// The build step run on small hand-written programs in a cluster directory of their own, as the
// compiler leaves them: the lists, "ulcb.inp", and C files that use the run-time library.
#include <gtest/gtest.h>

#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string file_text(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void write_file(const std::string &path, const std::string &text) {
    fs::create_directories(fs::path(path).parent_path().empty() ? "." : fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

const std::string runtime = KESTAVIN_DIR "run3/run3dbg";
// The link option a sanitized tree's run-time library needs, as a list line and in the command.
const std::string sanitize = RUN3_LINK_OPTIONS;
const std::string sanitize_line = sanitize.empty() ? "" : "O: " + sanitize + "\n";
const std::string sanitize_arg = sanitize.empty() ? "" : " " + sanitize;

// A program in two class files and a main file; C2 calls the run-time library.
const char *const c1 = "int one (void) { return 1; }\n";
const char *const c2 =
        "#include \"eiffel.h\"\n"
        "char *kept;\nint two (void) { kept = (char *) OS_alloc (8); return kept != 0 ? 2 : 0; }\n";
const char *const main_c = "#include <stdio.h>\n"
                           "int one (void); int two (void);\n"
                           "#ifndef TEXT\n#define TEXT \"\"\n#endif\n"
                           "int main (void) { printf (\"%d %d %s\\n\", one (), two (), TEXT); return 0; }\n";

class ulcb_build : public ::testing::Test {
protected:
    void SetUp() override {
        for (const auto &entry : fs::directory_iterator(".")) fs::remove_all(entry.path());
        write_file("ulcb.inp", "N\nprog\n");
        fs::create_directory("prog.p");
        fs::copy_file(KESTAVIN_DIR "run3/eiffel.h", "prog.p/eiffel.h", fs::copy_options::overwrite_existing);
        write_file("prog.p/C1.c", c1);
        write_file("prog.p/C2.c", c2);
        write_file("prog.p/main.c", main_c);
        write_file("prog.p/compile.dat", "N: cc\nO: -std=gnu17\nF: C1\nF: C2\nF: main\nE:\n");
        write_file("prog.p/link.dat",
                   "N: cc\n" + sanitize_line + "F: prog.p/C1\nF: prog.p/C2\nF: prog.p/main\nR: " + runtime +
                           "\nE:\n");
        write_file("prog.p/make.dat", "");
    }

    // Runs ulcb with the arguments; the result is its exit status, its output in out and err.
    int ulcb(const std::string &arguments = "") {
        int status = std::system((KESTAVIN_DIR "bin/ulcb " + arguments + " > ulcb.out 2> ulcb.err").c_str());
        out = file_text("ulcb.out");
        err = file_text("ulcb.err");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string run_program() {
        std::system("./prog > prog.out 2>&1");
        return file_text("prog.out");
    }

    // The output with the link's own directory left out of the program's name: the program is
    // linked there and then renamed over the old one.
    std::string linked_out() const {
        EXPECT_NE(out.find(" -o .ulcb-link-"), std::string::npos) << out;
        return std::regex_replace(out, std::regex(R"(\.ulcb-link-\w{6}/)"), "");
    }

    // The base names of the C files compiled, from the commands printed, sorted.
    std::vector<std::string> compiled() const {
        std::vector<std::string> names;
        static const std::regex source(R"( -c prog\.o?p/(\w+)\.c )");
        for (auto it = std::sregex_iterator(out.begin(), out.end(), source); it != std::sregex_iterator(); ++it)
            names.push_back((*it)[1]);
        std::sort(names.begin(), names.end());
        return names;
    }

    bool relinked() const { return out.find(" -o .ulcb-link-") != std::string::npos; }

    // Every file is dated a minute earlier, keeping their order: what the test writes next is
    // newer than all of them, whatever the resolution of the file times.
    static void age_files() {
        for (const auto &entry : fs::recursive_directory_iterator("."))
            if (entry.is_regular_file())
                fs::last_write_time(entry.path(), fs::last_write_time(entry.path()) - std::chrono::minutes(1));
    }

    // A compiler that stands for cc: the shell script text, made executable.
    static void write_script(const std::string &path, const std::string &text) {
        write_file(path, text);
        fs::permissions(path, fs::perms::owner_all);
    }

    std::string out, err;
};

TEST_F(ulcb_build, compiles_links_and_leaves_the_marker) {
    write_file("prog.p/cc.suc", "");
    ASSERT_EQ(ulcb("-j 2"), 0) << out << err;
    EXPECT_NE(out.find("cc -std=gnu17 -c prog.p/C1.c -o prog.p/C1.o.tmp -MMD -MF prog.p/C1.d.tmp\n"),
              std::string::npos)
            << out;
    EXPECT_NE(linked_out().find("cc" + sanitize_arg + " -o prog prog.p/C1.o prog.p/C2.o prog.p/main.o " +
                                runtime + ".a -lm\n"),
              std::string::npos)
            << out;
    EXPECT_EQ(run_program(), "1 2 \n");
    EXPECT_TRUE(fs::exists("prog.p/cc.suc"));
    EXPECT_EQ(err, "");
    for (const auto &entry : fs::directory_iterator("."))
        EXPECT_EQ(entry.path().filename().string().find(".ulcb-link"), std::string::npos);
}

TEST_F(ulcb_build, an_optimised_request_builds_from_the_optimised_directory) {
    fs::rename("prog.p", "prog.op");
    write_file("ulcb.inp", "O\r\nprog\r\n");
    write_file("prog.op/link.dat",
               "N: cc\n" + sanitize_line +
                       "F: prog.op/C1\nF: prog.op/C2\nF: prog.op/main\nR: " KESTAVIN_DIR
                       "run3/run3opt\nE:\n");
    ASSERT_EQ(ulcb("-j1"), 0) << out << err;
    EXPECT_EQ(run_program(), "1 2 \n");
    EXPECT_TRUE(fs::exists("prog.op/cc.suc"));
}

// An optimised build compiles with -O2 unless the options name a level; a normal one keeps them.
TEST_F(ulcb_build, an_optimised_request_adds_an_optimisation_level) {
    struct row {
        const char *mode, *options, *compile;
    } rows[] = {{"O", "O: -std=gnu17\n", "cc -std=gnu17 -O2"},
                {"O", "O: -std=gnu17\nO: -O1\n", "cc -std=gnu17 -O1"},
                {"O", "O: -Os\n", "cc -Os"},
                {"N", "O: -std=gnu17\n", "cc -std=gnu17"}};
    for (const row &r : rows) {
        std::string dir = *r.mode == 'O' ? "prog.op" : "prog.p";
        if (dir == "prog.op") {
            fs::remove_all(dir);
            fs::copy("prog.p", dir);
            write_file(dir + "/link.dat",
                       "N: cc\n" + sanitize_line +
                               "F: prog.op/C1\nF: prog.op/C2\nF: prog.op/main\nR: " + runtime + "\nE:\n");
        }
        write_file("ulcb.inp", std::string(r.mode) + "\nprog\n");
        write_file(dir + "/compile.dat", "N: cc\n" + std::string(r.options) + "F: C1\nF: C2\nF: main\nE:\n");
        ASSERT_EQ(ulcb(), 0) << out << err;
        EXPECT_NE(out.find(std::string(r.compile) + " -c " + dir + "/C1.c -o "), std::string::npos)
                << r.options << out;
        EXPECT_EQ(run_program(), "1 2 \n");
    }
}

// No shell sees a value: blanks, quotes and shell characters reach the compiler as they are.
TEST_F(ulcb_build, every_value_is_one_argument) {
    write_file("prog.p/compile.dat",
               "N: cc\nO: -DTEXT=\"a b; echo $(touch pwned) 'c'\"\nF: C1\nF: C2\nF: main\nE:\n");
    ASSERT_EQ(ulcb(), 0) << out << err;
    EXPECT_EQ(run_program(), "1 2 a b; echo $(touch pwned) 'c'\n");
    EXPECT_FALSE(fs::exists("pwned"));
}

// Only the listed files are compiled; the objects of the others are linked as they are.
TEST_F(ulcb_build, an_empty_compile_list_links_the_objects_there) {
    ASSERT_EQ(ulcb(), 0) << err;
    write_file("prog.p/compile.dat", "N: cc\nO: -std=gnu17\nE:\n");
    write_file("prog.p/main.c", "this is not C\n");
    ASSERT_EQ(ulcb(), 0) << out << err;
    EXPECT_EQ(out.find(" -c "), std::string::npos) << out;
    EXPECT_EQ(run_program(), "1 2 \n");
}

TEST_F(ulcb_build, a_failed_compile_stops_the_build_without_the_marker) {
    write_file("prog.p/cc.suc", "");
    // The largest file, compiled first.
    write_file("prog.p/C2.c", "int two (void) { return }\n/*" + std::string(400, '*') + "*/\n");
    EXPECT_EQ(ulcb("-j 1"), 1);
    // The compiler's own message goes to standard error, the commands to standard output.
    EXPECT_NE(err.find("prog.p/C2.c:1"), std::string::npos) << err;
    EXPECT_EQ(out.find("prog.p/C2.c:1"), std::string::npos) << out;
    EXPECT_NE(err.find("ulcb: cc -std=gnu17 -c prog.p/C2.c -o prog.p/C2.o.tmp -MMD -MF prog.p/C2.d.tmp: exit status 1\n"),
              std::string::npos)
            << err;
    // With one job at a time nothing starts after the failure.
    EXPECT_EQ(compiled(), std::vector<std::string>{"C2"}) << out;
    EXPECT_FALSE(fs::exists("prog"));
    EXPECT_FALSE(fs::exists("prog.p/cc.suc"));
}

// The program of the last good build stays as it was: the link goes to a name of its own.
TEST_F(ulcb_build, a_failed_link_leaves_no_marker_and_keeps_the_program) {
    ASSERT_EQ(ulcb(), 0) << out << err;
    write_file("prog.p/link.dat",
               "N: cc\n" + sanitize_line + "F: prog.p/C1\nF: prog.p/main\nR: " + runtime + "\nE:\n");
    EXPECT_EQ(ulcb(), 1);
    EXPECT_NE(err.find("ulcb: cc" + sanitize_arg + " -o .ulcb-link-"), std::string::npos) << err;
    EXPECT_FALSE(fs::exists("prog.p/cc.suc"));
    EXPECT_EQ(run_program(), "1 2 \n");
    for (const auto &entry : fs::directory_iterator("."))
        EXPECT_EQ(entry.path().filename().string().find(".ulcb-link"), std::string::npos);
}

TEST_F(ulcb_build, a_program_that_cannot_be_started_is_a_failure) {
    write_file("prog.p/compile.dat", "N: no-such-compiler-here\nF: C1\nE:\n");
    EXPECT_EQ(ulcb(), 1);
    EXPECT_NE(err.find("ulcb: cannot run no-such-compiler-here: No such file or directory\n"),
              std::string::npos)
            << err;
    EXPECT_FALSE(fs::exists("prog.p/cc.suc"));
}

// The make lines run after the compiles and before the link, which takes what they made,
// along with link-clause files, libraries and the program's own main object.
TEST_F(ulcb_build, make_lines_run_before_the_link) {
    write_file("extra.c", "int extra (void) { return 3; }\n");
    write_file("extra.mk", "extra.o: extra.c\n\tcc -c extra.c -o extra.o -D$(WHAT)\n");
    write_file("prog.p/make.dat", "N: make\nO: WHAT=made\nO: -s\nF: extra.mk\nE:\n");
    write_file("prog.p/main.c",
               "#include <stdio.h>\nint one (void); int two (void); int extra (void);\n"
               "int main (void) { printf (\"%d%d%d\\n\", one (), two (), extra ()); return 0; }\n");
    write_file("prog.p/link.dat",
               "N: cc\n" + sanitize_line +
                       "O: -g\nF: extra.o\nF: prog.p/C1\nF: prog.p/C2\nF: prog.p/main\nL: m\nR: " + runtime +
                       "\nE:\n");
    ASSERT_EQ(ulcb(), 0) << out << err;
    EXPECT_NE(out.find("make WHAT=made -s -f extra.mk\n"), std::string::npos) << out;
    EXPECT_NE(linked_out().find("cc" + sanitize_arg +
                                " -g -o prog extra.o prog.p/C1.o prog.p/C2.o prog.p/main.o -lm "),
              std::string::npos)
            << out;
    EXPECT_EQ(run_program(), "123\n");
}

TEST_F(ulcb_build, a_failed_make_line_stops_the_build) {
    write_file("bad.mk", "all:\n\tfalse\n");
    write_file("prog.p/make.dat", "N: make\nF: bad.mk\nE:\n");
    EXPECT_EQ(ulcb(), 1);
    EXPECT_NE(err.find("ulcb: make -f bad.mk: exit status 2\n"), std::string::npos) << err;
    EXPECT_FALSE(fs::exists("prog"));
}

TEST_F(ulcb_build, a_second_build_compiles_and_links_nothing) {
    ASSERT_EQ(ulcb(), 0) << out << err;
    ASSERT_EQ(ulcb(), 0) << out << err;
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "");
    EXPECT_TRUE(fs::exists("prog.p/cc.suc"));
    EXPECT_EQ(run_program(), "1 2 \n");
}

// After a build, one change: what make would make again is made, and nothing else; the program
// is linked again only when an input of the link or its command changed.
TEST_F(ulcb_build, what_a_change_puts_out_of_date_is_made_again) {
    struct row {
        const char *name;
        std::function<void()> change;
        std::vector<std::string> compiled;
        bool relinked;
        const char *output;
    } rows[] = {
            {"nothing, all listed", [] {}, {}, false, "1 2 \n"},
            {"a C file", [] { write_file("prog.p/C2.c", std::string(c2) + "int unused;\n"); }, {"C2"}, true, "1 2 \n"},
            {"a header", [] { write_file("prog.p/one.h", "#define ONE 3\n"); }, {"C1"}, true, "3 2 \n"},
            {"objects removed",
             [] {
                 write_file("prog.p/compile.dat", "N: cc\nO: -std=gnu17\nE:\n");
                 fs::remove("prog.p/C1.o");
                 fs::remove("prog.p/main.o");
             },
             {"C1", "main"}, true, "1 2 \n"},
            {"a dependency file removed", [] { fs::remove("prog.p/C2.d"); }, {"C2"}, true, "1 2 \n"},
            {"a compile option, nothing listed",
             [] { write_file("prog.p/compile.dat", "N: cc\nO: -std=gnu17\nO: -DTEXT=\"new\"\nE:\n"); },
             {"C1", "C2", "main"}, true, "1 2 new\n"},
            {"a link option",
             [] {
                 write_file("prog.p/link.dat", "N: cc\n" + sanitize_line +
                                                       "O: -g\nF: prog.p/C1\nF: prog.p/C2\nF: prog.p/main\nR: " +
                                                       runtime + "\nE:\n");
             },
             {}, true, "1 2 \n"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.name);
        SetUp();
        write_file("prog.p/one.h", "#define ONE 1\n");
        write_file("prog.p/C1.c", "#include \"one.h\"\nint one (void) { return ONE; }\n");
        ASSERT_EQ(ulcb(), 0) << out << err;
        age_files();
        r.change();
        ASSERT_EQ(ulcb(), 0) << out << err;
        EXPECT_EQ(compiled(), r.compiled) << out;
        EXPECT_EQ(relinked(), r.relinked) << out;
        EXPECT_EQ(run_program(), r.output);
        EXPECT_TRUE(fs::exists("prog.p/cc.suc"));
    }
}

// A build killed while a compile is writing its object: the next build makes that object, not
// the objects that were finished, and never takes the half-written one. The files are compiled
// largest first: C1, the smallest, is the last.
TEST_F(ulcb_build, a_build_killed_in_a_compile_is_finished_by_the_next) {
    write_script("hangcc", "#!/bin/sh\n"
                           "# cc, but the compile of the file that \"hang\" names writes a part of its object\n"
                           "# and waits to be killed.\n"
                           "for a; do\n  case \"$prev\" in -o) out=$a ;; esac\n  case \"$a\" in *.c) src=$a ;; esac\n"
                           "  prev=$a\ndone\n"
                           "if [ -f hang ] && [ \"$src\" = \"$(cat hang)\" ]; then echo partial > \"$out\"; exec sleep 60; fi\n"
                           "exec cc \"$@\"\n");
    write_file("prog.p/compile.dat", "N: ./hangcc\nO: -std=gnu17\nF: C1\nF: C2\nF: main\nE:\n");
    write_file("hang", "prog.p/C1.c");
    pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        execl("/bin/sh", "sh", "-c", KESTAVIN_DIR "bin/ulcb -j 1 > killed.out 2>&1", static_cast<char *>(nullptr));
        _exit(127);
    }
    setpgid(pid, pid);
    for (int waited = 0; waited < 400 && file_text("hang.seen").empty(); waited++) {
        if (fs::exists("prog.p/C1.o.tmp") || fs::exists("prog.p/C1.o")) write_file("hang.seen", "yes");
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    kill(-pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    ASSERT_EQ(file_text("hang.seen"), "yes") << file_text("killed.out");
    fs::remove("hang");
    ASSERT_EQ(ulcb("-j 1"), 0) << out << err;
    EXPECT_EQ(compiled(), std::vector<std::string>{"C1"}) << out;
    EXPECT_EQ(run_program(), "1 2 \n");
}

// A file in the program's place that is not a program (a class text, a script, a directory)
// stops the build before anything runs, and stays as it was.
TEST_F(ulcb_build, a_file_in_the_program_place_that_is_not_a_program_is_left_alone) {
    const std::string message =
            "ulcb: prog is there and is not a program: it is left as it is, and nothing is built\n"
            "ulcb: build failed\n";
    struct row {
        const char *name, *text;
        bool executable;
    } rows[] = {{"class text", "class PROG\nend\n", false},
                {"script", "#!/bin/sh\necho mine\n", true},
                {"directory", nullptr, false}};
    for (const row &r : rows) {
        SCOPED_TRACE(r.name);
        SetUp();
        if (r.text) {
            write_file("prog", r.text);
            if (r.executable) fs::permissions("prog", fs::perms::owner_all);
        } else {
            fs::create_directory("prog");
        }
        EXPECT_EQ(ulcb(), 1);
        EXPECT_EQ(err, message);
        EXPECT_EQ(out, "");
        if (r.text) EXPECT_EQ(file_text("prog"), r.text);
        else EXPECT_TRUE(fs::is_directory("prog"));
    }
}

// Without -j, as many compiles run side by side as the cores the build may run on: one core,
// one compile at a time. With -j 3 the same compiles overlap, so the probe sees overlaps.
TEST_F(ulcb_build, the_jobs_are_the_cores_the_build_may_use) {
    write_script("countcc", "#!/bin/sh\n"
                            "# cc, leaving \"overlapped\" when another compile runs beside it.\n"
                            "touch running.$$\nsleep 0.3\n"
                            "[ \"$(ls running.* | wc -l)\" -gt 1 ] && touch overlapped\n"
                            "rm -f running.$$\nexec cc \"$@\"\n");
    write_file("prog.p/compile.dat", "N: ./countcc\nO: -std=gnu17\nF: C1\nF: C2\nF: main\nE:\n");
    cpu_set_t allowed, one;
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; cpu++)
        if (CPU_ISSET(cpu, &allowed)) {
            CPU_SET(cpu, &one);
            break;
        }
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    int status = ulcb();
    sched_setaffinity(0, sizeof allowed, &allowed);
    ASSERT_EQ(status, 0) << out << err;
    EXPECT_FALSE(fs::exists("overlapped"));
    for (const char *name : {"C1", "C2", "main"}) fs::remove(std::string("prog.p/") + name + ".o");
    ASSERT_EQ(ulcb("-j 3"), 0) << out << err;
    EXPECT_TRUE(fs::exists("overlapped"));
}

// A system of many files: C<k>.c defines f<k> returning k (times ten after an edit), and main
// prints their sum.
class ulcb_batches : public ulcb_build {
protected:
    static constexpr int files = 40;

    void SetUp() override {
        ulcb_build::SetUp();
        std::string compile = "N: cc\nO: -std=gnu17\n", link = "N: cc\n" + sanitize_line, main = "#include <stdio.h>\n";
        std::string sum;
        for (int k = 1; k <= files; k++) {
            write_member(k, k);
            compile += "F: C" + std::to_string(k) + "\n";
            link += "F: prog.p/C" + std::to_string(k) + "\n";
            main += "int f" + std::to_string(k) + " (void);\n";
            sum += " + f" + std::to_string(k) + " ()";
        }
        write_file("prog.p/main.c", main + "int main (void) { printf (\"%d\\n\", 0" + sum + "); return 0; }\n");
        write_file("prog.p/compile.dat", compile + "F: main\nE:\n");
        write_file("prog.p/link.dat", link + "F: prog.p/main\nR: " + runtime + "\nE:\n");
    }

    static void write_member(int k, int value) {
        write_file("prog.p/C" + std::to_string(k) + ".c",
                   "static int value" + std::to_string(k) + " = " + std::to_string(value) + ";\nint f" +
                           std::to_string(k) + " (void) { return value" + std::to_string(k) + "; }\n");
    }

    // The batches among the compiled files.
    std::vector<std::string> batches() const {
        std::vector<std::string> names;
        for (const std::string &name : compiled())
            if (name[0] == 'B') names.push_back(name);
        return names;
    }
};

// A long list is compiled in batches, each a file that includes some of the listed ones; the
// first edit of one of them compiles it alone and the rest of its batch in new batches, the next
// edit of it compiles it alone; every build links each text once and the latest one.
TEST_F(ulcb_batches, a_long_list_in_batches_and_an_edit_alone) {
    ASSERT_EQ(ulcb("-j 3"), 0) << out << err;
    EXPECT_GE(batches().size(), 3u) << out;
    EXPECT_LT(compiled().size(), static_cast<size_t>(files) / 2) << out;
    EXPECT_EQ(run_program(), "820\n");
    EXPECT_EQ(err, "");
    for (int value : {70, 700}) {
        SCOPED_TRACE(value);
        age_files();
        write_member(7, value);
        write_file("prog.p/compile.dat", "N: cc\nO: -std=gnu17\nF: C7\nE:\n");
        ASSERT_EQ(ulcb("-j 3"), 0) << out << err;
        std::vector<std::string> alone;
        for (const std::string &name : compiled())
            if (name[0] != 'B') alone.push_back(name);
        EXPECT_EQ(alone, std::vector<std::string>{"C7"}) << out;
        // The rest of C7's batch, in batches for the jobs at hand, the first time only.
        EXPECT_EQ(batches().empty(), value != 70) << out;
        EXPECT_EQ(run_program(), std::to_string(820 - 7 + value) + "\n");
    }
    ASSERT_EQ(ulcb(), 0) << out << err;
    EXPECT_EQ(out, "");
}

// A batch's object removed, or a header that a member includes changed: the members are made
// again, and the program shows them.
TEST_F(ulcb_batches, a_batch_out_of_date_is_made_again) {
    write_file("prog.p/value.h", "#define VALUE 5\n");
    write_file("prog.p/C3.c", "#include \"value.h\"\nint f3 (void) { return VALUE; }\n");
    ASSERT_EQ(ulcb("-j 3"), 0) << out << err;
    EXPECT_EQ(run_program(), "822\n");
    age_files();
    write_file("prog.p/value.h", "#define VALUE 50\n");
    write_file("prog.p/compile.dat", "N: cc\nO: -std=gnu17\nE:\n");
    ASSERT_EQ(ulcb("-j 3"), 0) << out << err;
    EXPECT_FALSE(compiled().empty()) << out;
    EXPECT_EQ(run_program(), "867\n");
    for (const auto &entry : fs::directory_iterator("prog.p"))
        if (entry.path().filename().string()[0] == 'B' && entry.path().extension() == ".o") fs::remove(entry.path());
    ASSERT_EQ(ulcb("-j 3"), 0) << out << err;
    EXPECT_FALSE(batches().empty()) << out;
    EXPECT_EQ(run_program(), "867\n");
    ASSERT_EQ(ulcb(), 0) << out << err;
    EXPECT_EQ(out, "");
}

// Two members that declare one name differently cannot be compiled in one batch: its files are
// compiled alone, and the build succeeds as it would without batches.
TEST_F(ulcb_batches, a_batch_that_does_not_compile_gives_way_to_its_files_alone) {
    for (int k = 1; k <= files; k++)
        write_file("prog.p/C" + std::to_string(k) + ".c",
                   std::string(k % 2 ? "extern int shared (void);\n" : "extern char shared (int);\n") +
                           "int f" + std::to_string(k) + " (void) { return " + std::to_string(k) + "; }\n");
    ASSERT_EQ(ulcb("-j 3"), 0) << out << err;
    EXPECT_NE(out.find("; its files are compiled alone\n"), std::string::npos) << out;
    EXPECT_EQ(err, "");
    EXPECT_EQ(run_program(), "820\n");
    ASSERT_EQ(ulcb(), 0) << out << err;
    EXPECT_EQ(out, "");
}

// A file much larger than a class's usual one is compiled alone, and in an optimised build with
// options that bound the optimiser's time; the others are not.
TEST_F(ulcb_batches, a_large_file_alone_with_bounded_optimisation) {
    write_file("prog.p/C1.c", "int f1 (void) { return 1; }\n/*" + std::string(100 * 1024, '*') + "*/\n");
    fs::rename("prog.p", "prog.op");
    write_file("ulcb.inp", "O\nprog\n");
    std::string link = file_text("prog.op/link.dat");
    write_file("prog.op/link.dat", std::regex_replace(link, std::regex("prog\\.p/"), "prog.op/"));
    ASSERT_EQ(ulcb("-j 3"), 0) << out << err;
    EXPECT_NE(out.find("-O2 -fno-tree-pta -fno-tree-slp-vectorize -fno-tree-dse "
                       "--param=sccvn-max-alias-queries-per-access=100 -c prog.op/C1.c "),
              std::string::npos)
            << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), static_cast<long>(compiled().size()) + 1) << out;
    EXPECT_EQ(out.find("-fno-tree-pta -c prog.op/B"), std::string::npos) << out;
    EXPECT_EQ(run_program(), "820\n");
}

struct bad_input {
    const char *name;
    const char *file;
    const char *text;
    const char *message;
};

class ulcb_refuses : public ulcb_build, public ::testing::WithParamInterface<bad_input> {};

TEST_P(ulcb_refuses, damaged_input_before_anything_runs) {
    write_file("prog.p/cc.suc", "");
    write_file(GetParam().file, GetParam().text);
    EXPECT_EQ(ulcb(), 1);
    EXPECT_EQ(err, std::string("ulcb: ") + GetParam().message + "\nulcb: build failed\n");
    EXPECT_EQ(out, "");
    if (std::string(GetParam().file) != "ulcb.inp") EXPECT_FALSE(fs::exists("prog.p/cc.suc"));
}

const bad_input bad_inputs[] = {
        {"request_mode", "ulcb.inp", "X\nprog\n", "ulcb.inp: not a build request"},
        {"request_program", "ulcb.inp", "N\n", "ulcb.inp: not a build request"},
        {"untagged", "prog.p/compile.dat", "N: cc\nC1\nE:\n",
         "prog.p/compile.dat, line 2: not a tagged item"},
        {"unknown_tag", "prog.p/compile.dat", "N: cc\nX: C1\nE:\n",
         "prog.p/compile.dat, line 2: unknown tag \"X\""},
        {"unended", "prog.p/link.dat", "N: cc\nF: prog.p/C1\n",
         "prog.p/link.dat, line 2: the last block has no \"E:\""},
        {"outside", "prog.p/link.dat", "F: prog.p/C1\nE:\n",
         "prog.p/link.dat, line 1: an item outside a block"},
        {"two_blocks", "prog.p/compile.dat", "N: cc\nE:\nN: cc\nE:\n",
         "prog.p/compile.dat: one block expected"},
        {"nested", "prog.p/make.dat", "N: make\nN: make\nE:\n",
         "prog.p/make.dat, line 2: a block without \"E:\""},
};

INSTANTIATE_TEST_SUITE_P(, ulcb_refuses, ::testing::ValuesIn(bad_inputs),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ulcb_build, a_missing_list_or_request_is_named) {
    fs::remove("prog.p/link.dat");
    EXPECT_EQ(ulcb(), 1);
    EXPECT_EQ(err, "ulcb: cannot read prog.p/link.dat\nulcb: build failed\n");
    fs::remove("ulcb.inp");
    EXPECT_EQ(ulcb(), 1);
    EXPECT_EQ(err, "ulcb: no build request (ulcb.inp): run the compiler first\nulcb: build failed\n");
}

TEST_F(ulcb_build, a_bad_job_count_is_a_usage_error) {
    for (const char *arguments : {"-j 0", "-j", "-jx", "extra"}) {
        EXPECT_EQ(ulcb(arguments), 2) << arguments;
        EXPECT_EQ(err, "usage: ulcb [-j N]\n") << arguments;
    }
}

}  // namespace
