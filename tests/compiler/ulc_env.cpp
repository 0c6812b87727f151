/*
 * Runs the compiler's start-up settings through ulc_env::make and compares the fields it fills,
 * the text it prints and the exception it raises. A test first lays out files in its own working
 * directory, and answers on standard input if the dialogue is expected, then calls run, which
 * keeps the exception for expect_raised to check. The working directory, KESTAVIN and standard
 * input belong to the whole process, so the fixture sets or restores them around each of its
 * tests. The last tests start the ulc binary through the shell instead and read the files it
 * leaves behind.
 */
#include "ulc_env.h"
#include "ulc_exception.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

#include "runtime_environment.h"

namespace fs = std::filesystem;

namespace {

// Each test runs in a clean working directory with KESTAVIN naming the
// installation tree of the build.
class settings : public ::testing::Test {
protected:
    void SetUp() override {
        // Taken before the directory changes, and restored in TearDown; otherwise the directory of
        // the next test would be nested in this one.
        home = fs::current_path();
        work = home / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Files of an earlier run, such as a prog.pdl made by the dialogue, would change the
        // outcome.
        fs::remove_all(work);
        fs::create_directories(work);
        fs::current_path(work);
        // Set again for each test, as several tests change or unset it for the whole process.
        setenv("KESTAVIN", KESTAVIN_DIR, 1);
    }
    void TearDown() override {
        fs::current_path(home);
        // A dialogue that read its answers to the end leaves the end-of-file mark on stdin, which
        // would carry over to the next test.
        std::clearerr(stdin);
    }

    // Runs make and returns what it printed; the exception, if any, is kept.
    std::string run(const std::vector<std::string> &arguments) {
        ::testing::internal::CaptureStdout();
        try {
            env.make(arguments);
        } catch (const ulc_exception &e) {
            // The exception must not escape, or the capture would stay open. The field is not
            // cleared here, so a test that calls run repeatedly resets it before each call.
            raised = e;
        }
        return ::testing::internal::GetCapturedStdout();
    }

    void expect_raised(const char *tag) {
        ASSERT_TRUE(raised.has_value());
        EXPECT_EQ(raised->routine(), "Compiler");
        EXPECT_EQ(raised->tag(), tag);
        EXPECT_EQ(raised->code(), 0);
        // Within the test process the report is in the starting directory, not in the test's own.
        // It is searched for the entry, not compared whole, so entries of other tests may stand
        // beside it.
        std::string report = file_text(home / "eiffel.err");
        EXPECT_NE(report.find(std::string("Routine     : Compiler\nText        : ") + tag +
                              "\n-- No exception object supplied --\n"
                              "Explanation : user defined exception\n"),
                  std::string::npos);
    }

    // Standard input answers the description-file dialogue from this text.
    void answer(const std::string &text) {
        write_file("answers", text);
        // Has to come before run, which reads the dialogue from stdin. A failure here leaves only
        // this helper, not the calling test.
        ASSERT_NE(std::freopen("answers", "rb", stdin), nullptr);
    }

    fs::path home, work;
    ulc_env env;
    std::optional<ulc_exception> raised;
};

// The expected settings for one command line. The cluster directory ends in ".op" where optimize
// is set and in ".p" otherwise.
struct argument_case {
    std::vector<std::string> arguments;
    const char *program;
    bool debug, optimize, warnings, cc, vape, finish;
    const char *cluster;
};

}  // namespace

TEST_F(settings, command_lines) {
    // Switch letters may be joined and ignore case; unknown letters, a lone "-" and empty
    // arguments are skipped, and the last name wins. The letters c and v switch off, so "-v -V"
    // still leaves check_vape false. In "-dfF", f turns on both finish and optimize, and debug
    // ends up false despite the d.
    const argument_case cases[] = {
            {{"prog"}, "prog", false, false, false, true, true, false, "prog.p"},
            {{"-", "-xyz", "prog"}, "prog", false, false, false, true, true, false, "prog.p"},
            {{"-Wc", "prog"}, "prog", false, false, true, false, true, false, "prog.p"},
            {{"other", "", "prog"}, "prog", false, false, false, true, true, false, "prog.p"},
            {{"prog", "-f"}, "prog", false, true, false, true, true, true, "prog.op"},
            {{"-dO", "prog"}, "prog", false, true, false, true, true, false, "prog.op"},
            {{"-D", "prog"}, "prog", true, false, false, true, true, false, "prog.p"},
            {{"-v", "-V", "-c", "prog", "-w"}, "prog", false, false, true, false, false, false, "prog.p"},
            {{"-dfF", "other"}, "other", false, true, false, true, true, true, "other.op"},
            {{"pr\xc3\xb6g"}, "pr\xc3\xb6g", false, false, false, true, true, false, "pr\xc3\xb6g.p"},
    };
    // With the description files present, make starts no dialogue, so the expected output is
    // empty.
    for (const char *pdl : {"prog.pdl", "other.pdl", "pr\xc3\xb6g.pdl"}) write_file(pdl, "");
    for (const argument_case &c : cases) {
        // A new object per case keeps the switches of one command line out of the next.
        ulc_env e;
        ::testing::internal::CaptureStdout();
        e.make(c.arguments);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
        SCOPED_TRACE(c.arguments.back());
        EXPECT_EQ(e.program_name, c.program);
        EXPECT_EQ(e.debug_code, c.debug);
        EXPECT_EQ(e.optimize, c.optimize);
        EXPECT_EQ(e.print_warnings, c.warnings);
        EXPECT_EQ(e.do_cc, c.cc);
        EXPECT_EQ(e.check_vape, c.vape);
        EXPECT_EQ(e.finish_mode, c.finish);
        EXPECT_EQ(e.pdl_file, std::string(c.program) + ".pdl");
        EXPECT_EQ(e.cluster_name, c.cluster);
        EXPECT_EQ(e.group_name, std::string(c.program) + ".pdb");
        // The directories stay for later cases with the same name, so those also cover a run that
        // finds them already there.
        EXPECT_TRUE(fs::is_directory(e.cluster_name));
        EXPECT_TRUE(fs::is_directory(e.group_name));
    }
}

TEST_F(settings, no_program_name) {
    EXPECT_EQ(run({"-w", "", "-"}), "\nYou must supply a program name!\n");
    expect_raised("You must supply a program name");
}

TEST_F(settings, installation_directory) {
    fs::create_directories("inst/bin");
    write_file("inst/bin/quorv", "");
    setenv("KESTAVIN", "inst", 1);
    // The missing name is noticed only after the settings are read, so the fields can still be
    // checked. The relative "inst" has become an absolute path with a closing slash, and the empty
    // quorv leaves the default tools.
    EXPECT_EQ(run({}), "\nYou must supply a program name!\n");
    EXPECT_EQ(env.eiffel_dir, (work / "inst").string() + "/");
    EXPECT_EQ(env.c_compiler, "cc");
    EXPECT_EQ(env.linker, "cc");
    EXPECT_EQ(env.make_utility, "make");
}

TEST_F(settings, kestavin_unset_or_empty) {
    for (bool empty : {false, true}) {
        if (empty)
            setenv("KESTAVIN", "", 1);
        else
            unsetenv("KESTAVIN");
        // Without this, the exception of the first round would satisfy the check of the second.
        raised.reset();
        EXPECT_EQ(run({"prog"}),
                  "*** You must set the environment variable \"KESTAVIN\" ! ***\n\nExample:\n\n"
                  "Suppose the Kestavin libraries are stored in the directory\n"
                  "\"/usr/eiffel/library\". The environment  variable must then\n"
                  "be set as follows:\n\n            KESTAVIN = /usr/eiffel\n\n");
        expect_raised("Environment variable KESTAVIN not defined");
    }
}

TEST_F(settings, quorv_missing) {
    fs::create_directories("inst");
    setenv("KESTAVIN", (work / "inst").c_str(), 1);
    EXPECT_EQ(run({"prog"}), "\nCannot open file \"" + (work / "inst/bin/quorv").string() + "\"\n");
    expect_raised("File quorv does not exist");
}

TEST_F(settings, quorv_that_cannot_be_read) {
    // A directory of that name cannot be read as text. The local quorv is tried first and its
    // failure is final: make does not fall back on the one in the installation.
    fs::create_directories("quorv");
    EXPECT_EQ(run({"prog"}), "\nCannot open file \"quorv\"\n");
    expect_raised("File quorv does not exist");
}

TEST_F(settings, quorv_line_forms) {
    // The first word after the keyword replaces the tool and the other words are added to its
    // options. Thus "COMP : -Wall" makes "-Wall" the compiler until a later line replaces it,
    // while "-O2" and "-g" from the first line remain. The colon is optional and a second one
    // counts as a word, hence the linker ":". A lone "m" changes nothing, and "zz compiler"
    // matches no keyword. The explicit lengths keep the zero bytes in the text.
    write_file("quorv",
               "compiler : gcc -O2 -g\r\n"
               "\n"
               "  \t \n"
               "COMP\t:  -Wall\n"
               "l clang -lm\n"
               "linkers : : x\n"
               "m\n"
               "make: gmake -j4\n"
               "an\n"
               "zz compiler : tcc\n"
               "compilerxyz tcc2 \xff\xfe\n"
               "c : " + std::string(5000, 'o') +
                       std::string(" \"a\0b\"\n", 7) + std::string("make : \0x", 9));
    write_file("prog.pdl", "");
    EXPECT_EQ(run({"prog"}), "");
    EXPECT_FALSE(raised);
    EXPECT_EQ(env.c_compiler, std::string(5000, 'o'));
    EXPECT_EQ(env.c_options, (std::vector<std::string>{"-O2", "-g", "\xff\xfe", std::string("\"a\0b\"", 5)}));
    EXPECT_EQ(env.linker, ":");
    EXPECT_EQ(env.link_options, (std::vector<std::string>{"-lm", "x"}));
    EXPECT_EQ(env.make_utility, std::string("\0x", 2));
    EXPECT_EQ(env.make_options, (std::vector<std::string>{"-j4"}));
    EXPECT_TRUE(env.make_ansi);
}

TEST(ulc_env, keyword_test) {
    // Word and keyword are compared without regard to case over the length of the shorter: "comp"
    // and "compilers" both match "compiler", but "cx" differs at its second letter.
    const std::tuple<const char *, const char *, bool> cases[] = {
            {"comp", "compiler", true}, {"COMPILER", "compiler", true}, {"compilers", "compiler", true},
            {"c", "compiler", true},    {"cx", "compiler", false},      {"Ansi", "ansi", true},
            {"x", "linker", false},     {"\xe9", "make", false}};
    for (const auto &[word, keyword, matches] : cases)
        EXPECT_EQ(ulc_env::keyword_matches(word, keyword), matches) << word;
}

TEST_F(settings, missing_description_file_made_from_the_answers) {
    // A default.pdl in the working directory is preferred to the installed one. The carriage
    // returns here and in the answers do not reach the file.
    write_file("default.pdl", "cluster\r\n  \"lib\"\n  end\n");
    answer("Root_Class\r\nmake\n");
    EXPECT_EQ(run({"prog"}),
              "Name of executable program : prog\n"
              "Name of root class         : Name of creation procedure : \n");
    EXPECT_FALSE(raised);
    EXPECT_EQ(file_text("prog.pdl"),
              "program prog\n \nroot\n    Root_Class : \"make\"\n \n"
              "cluster\n  \"lib\"\n  end\n  \nend -- program prog\n");
}

TEST_F(settings, dialogue_takes_the_installation_template) {
    // The second answer has no line end; the end of input completes it.
    answer("a\nb");
    run({"prog"});
    EXPECT_FALSE(raised);
    EXPECT_EQ(file_text("prog.pdl"),
              "program prog\n \nroot\n    a : \"b\"\n \n" +
                      file_text(std::string(KESTAVIN_DIR) + "bin/default.pdl") + "  \nend -- program prog\n");
}

TEST_F(settings, overlong_answers_are_cut_into_lines_of_127) {
    write_file("default.pdl", "");
    // The first read takes 127 characters as the class name, and the remaining 73 answer the
    // second question, so one input line serves both.
    answer(std::string(200, 'r') + "\n");
    run({"prog"});
    EXPECT_FALSE(raised);
    EXPECT_EQ(file_text("prog.pdl"),
              "program prog\n \nroot\n    " + std::string(127, 'r') + " : \"" + std::string(73, 'r') +
                      "\"\n \n\n  \nend -- program prog\n");
}

TEST_F(settings, empty_answer_or_end_of_input_makes_no_file) {
    write_file("default.pdl", "cluster\n");
    // In turn: an empty class name, no creation procedure, no input at all, and a class name
    // starting with a zero byte, which counts as empty.
    for (const std::string &answers :
         {std::string("\nmake\n"), std::string("root\n"), std::string(""), std::string("\0root\n", 6)}) {
        answer(answers);
        raised.reset();
        std::string out = run({"prog"});
        // Only the end is compared, because the prompts come before it.
        EXPECT_TRUE(out.ends_with("\nCannot find PDL - file \"prog.pdl\".")) << out;
        expect_raised("PDL file not found");
        EXPECT_FALSE(fs::exists("prog.pdl"));
    }
}

TEST_F(settings, template_that_cannot_be_read) {
    fs::create_directories("default.pdl");
    // The output holds no prompt, so the template is opened before the first question and no
    // answers are needed.
    EXPECT_EQ(run({"prog"}), "\nCannot find \"default.pdl\"\n");
    expect_raised("Default PDL file not found");
    EXPECT_FALSE(fs::exists("prog.pdl"));
}

TEST_F(settings, template_missing) {
    fs::create_directories("inst/bin");
    // An empty quorv is enough to get past the settings, so that the template is the first thing
    // missing.
    write_file("inst/bin/quorv", "");
    setenv("KESTAVIN", (work / "inst").c_str(), 1);
    EXPECT_EQ(run({"prog"}), "\nCannot find \"" + (work / "inst/bin/default.pdl").string() + "\"\n");
    expect_raised("Default PDL file not found");
}

TEST_F(settings, build_input) {
    ulc_env::c_write_build_input("prog", true);
    EXPECT_EQ(file_text("ulcb.inp"), "O\nprog\n");
    // The second call replaces the file and does not append to it.
    ulc_env::c_write_build_input("prog", false);
    EXPECT_EQ(file_text("ulcb.inp"), "N\nprog\n");
}

TEST_F(settings, build_input_that_cannot_be_written_raises) {
    fs::create_directories("ulcb.inp");
    try {
        ulc_env::c_write_build_input("prog", false);
        // Without a raise the catch block is skipped, and the test would pass unnoticed.
        ADD_FAILURE() << "no raise";
    } catch (const ulc_exception &e) {
        EXPECT_EQ(e.routine(), "c_write_build_input");
        EXPECT_EQ(e.tag(), "ulcb.inp");
        EXPECT_EQ(e.code(), 10027);
    }
}

namespace {

// A whole run of the ulc binary with standard input from a file; the result
// is its exit status, and its output is left in "run.out".
int run_ulc(const std::string &environment, const std::string &arguments) {
    // The first argument is a shell prefix, either an assignment or an env command. The file
    // "answers" must exist even when nothing is asked, or the shell fails on the redirection
    // before ulc starts.
    std::string command =
            environment + " " + KESTAVIN_DIR + "bin/ulc " + arguments + " < answers > run.out 2> run.err";
    int status = std::system(command.c_str());
    // The exit status is defined only for a normal end; a run stopped by a signal gives -1, which
    // no exit status can equal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

const std::string failed = "\n**** Compilation failed.\n**** Error messages can be found in \"ulc.err\".\n";

}  // namespace

TEST_F(settings, whole_run_answers_the_dialogue_from_standard_input) {
    write_file("default.pdl", "cluster\n");
    write_file("answers", "root_class\nmake\n");
    // The status is ignored and only the start of the output is compared, so whatever follows the
    // dialogue does not affect this test.
    run_ulc(std::string("KESTAVIN=") + KESTAVIN_DIR, "prog");
    EXPECT_TRUE(file_text("run.out").starts_with("Name of executable program : prog\n"
                                                 "Name of root class         : "
                                                 "Name of creation procedure : \n"))
            << file_text("run.out");
    EXPECT_EQ(file_text("prog.pdl"),
              "program prog\n \nroot\n    root_class : \"make\"\n \n"
              "cluster\n  \nend -- program prog\n");
}

TEST_F(settings, whole_run_without_kestavin) {
    write_file("answers", "");
    // SetUp has put KESTAVIN into the environment that the child inherits, so env -u has to take
    // it out again.
    EXPECT_EQ(run_ulc("env -u KESTAVIN", "prog"), 255);
    std::string out = file_text("run.out");
    EXPECT_TRUE(out.starts_with("*** You must set the environment variable \"KESTAVIN\" ! ***\n"));
    EXPECT_TRUE(out.ends_with("KESTAVIN = /usr/eiffel\n\n" + failed)) << out;
    // The separate process starts in the test's directory and leaves its report there, unlike the
    // runs that expect_raised checks.
    EXPECT_NE(file_text("eiffel.err")
                      .find("Routine     : Compiler\n"
                            "Text        : Environment variable KESTAVIN not defined\n"),
              std::string::npos);
    // What failed is said on standard error too, and in the "ulc.err" the last line names.
    EXPECT_NE(file_text("run.err").find("Environment variable KESTAVIN not defined"), std::string::npos);
    EXPECT_NE(file_text("ulc.err").find("Compiler: Environment variable KESTAVIN not defined.\n"),
              std::string::npos);
    // The run stops before it creates the cluster directory.
    EXPECT_FALSE(fs::exists("prog.p"));
}
