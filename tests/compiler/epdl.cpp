/*
 * Checks how a program description becomes a universe of class names, file paths, aliases and
 * make, link and lib entries. The tests use real files: the fixture empties the directory w and
 * puts a cluster with the class any into it, and a test then adds its own files and hands over a
 * description. Both run and fails write that text to w/p.pdl and read it with a new reader into a
 * new universe; run returns the progress text, fails the error report. Class files must exist
 * before either is called, because reading a cluster lists its directory. The tests share one open
 * database and the global message and error handlers.
 */
#include "epdl.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>

#include "edbase.h"
#include "err_hdl.h"
#include "globals.h"
#include "messages.h"
#include "rt_bridge.h"
#include "runtime_environment.h"
#include "ulc_exception.h"
#include "universe.h"

namespace fs = std::filesystem;

namespace {

// The cluster entry that holds the class any.
const std::string any_cluster = "\"w/k\" end ";

// Prepares the global services and the directory w for each test, and holds the reader and the
// universe that the latest start replaced.
class pass0 : public ::testing::Test {
protected:
    void SetUp() override {
        // A function-local static is initialised once per process, so the database is opened for
        // the first test and stays open for the later ones. Both directories are created before
        // the open.
        static bool database_open = [] {
            fs::create_directories("prog.p");
            fs::create_directories("prog.pdb");
            mgrs::edbase().open("prog.p", "prog.pdb");
            return true;
        }();
        (void)database_open;
        globals::messages().make();
        mgrs::err_hdl().set_pass(0);
        // Files left by an earlier test would be listed as classes, so the tree is removed before
        // w/k is created again.
        fs::remove_all("w");
        add_files("w/k", {"any.e"});
    }
    void TearDown() override { mgrs::err_hdl().close(); }

    // The files are left empty: pass 0 takes the class names from the file names, so these tests
    // need no class text.
    static void add_files(const std::string &dir, std::initializer_list<const char *> names) {
        fs::create_directories(dir);
        for (const char *name : names) write_file(dir + "/" + name, "");
    }
    // The universe stores absolute paths while the descriptions use relative ones, so expected
    // paths are built from the current directory.
    static std::string abs(const std::string &path) { return (fs::current_path() / path).string(); }

    // A new description file, read by a new reader into a new universe.
    void start(const std::string &text) {
        write_file("w/p.pdl", text);
        // A test may call fails several times. Classes kept from the previous description would
        // then be reported as found twice.
        reader = epdl();
        u = universe();
    }
    // Runs pass 0 on the description; the text on standard output.
    std::string run(const std::string &text) {
        start(text);
        ::testing::internal::CaptureStdout();
        // Google Test permits one capture of a stream at a time, so the capture is ended before
        // the exception goes on; otherwise the next capture would abort the test program.
        try {
            reader.make("w/p.pdl", u);
        } catch (...) {
            ::testing::internal::GetCapturedStdout();
            throw;
        }
        return ::testing::internal::GetCapturedStdout();
    }
    // Runs pass 0 on a faulty description; the report on standard error.
    std::string fails(const std::string &text) {
        start(text);
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        // The flag lets the missing exception be reported after both captures have ended, so the
        // failure message is not swallowed by them.
        bool raised = false;
        try {
            reader.make("w/p.pdl", u);
        } catch (const ulc_exception &e) {
            raised = true;
            // Syntax faults and universe faults alike arrive under this one routine name; only the
            // report tells them apart.
            EXPECT_EQ(e.routine(), "Validity error");
        }
        ::testing::internal::GetCapturedStdout();
        std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_TRUE(raised) << text;
        return err;
    }

    epdl reader;
    universe u;
};

}  // namespace

// Only names with a part before a final .e, in either case, become classes: Stack.E gives stack,
// while readme.txt, y.e.bak and the bare e give none. The cluster still keeps all five names in
// sources.
TEST_F(pass0, lists_a_cluster_and_registers_its_class_texts) {
    add_files("w/a", {"x.e", "Stack.E", "readme.txt", "y.e.bak", "e"});
    std::string out = run("program p root x : \"make\" cluster \"w/a\" end " + any_cluster + "end");
    // Each progress line ends in a carriage return, so the next one overwrites it on a terminal;
    // the trailing blanks clear what a longer line left behind.
    EXPECT_EQ(out,
              "Pass 0 on cluster a                      \r"
              "Pass 0 on cluster k                      \r"
              "Pass 0 done (2 clusters read).               \n\n");
    EXPECT_EQ(reader.program_name, "p");
    EXPECT_EQ(u.root, "x");
    EXPECT_EQ(u.root_creation, "make");
    // Classes follow the order of the sorted files within a cluster, then the order of the
    // clusters. Capitals sort first, which puts Stack.E before x.e.
    EXPECT_EQ(u.classes, (std::vector<std::string>{"stack", "x", "any"}));
    EXPECT_EQ(u.path_of("stack"), abs("w/a/Stack.E"));
    EXPECT_EQ(u.path_of("x"), abs("w/a/x.e"));
    EXPECT_EQ(u.path_of("readme"), std::nullopt);
    EXPECT_EQ(reader.clusters[0].sources,
              (std::vector<std::string>{"Stack.E", "e", "readme.txt", "x.e", "y.e.bak"}));
    EXPECT_TRUE(u.is_root("x"));
}

// One description uses the clauses together because they interact: names given by rename are used
// again by use, and find takes over a class name whose own file is excluded. Keywords are accepted
// in either case, and the quoted "Pile" is registered as pile.
TEST_F(pass0, applies_every_clause) {
    add_files("w/a", {"list.e", "stack.e", "queue.e", "old.e", "t1.e"});
    add_files("w/b", {"main.e", "other.e", "user.e"});
    run("PROGRAM p ROOT main : \"make\"\n"
        "CLUSTER\n"
        "  \"w/a\"\n"
        "    rename list as my_list, stack as \"Pile\"\n"
        "    use my_list for t1\n"
        "    find queue in old.e\n"
        "    exclude queue.e, stack\n"
        "    interface List, t1\n"
        "    hfiles stack\n"
        "  end\n"
        "  \"w/b\" use pile for main user my_list for all end\n" +
        any_cluster +
        "make (-O2, -g) \"w/m1.mk\" m2.mk\n"
        "link a.o, b.o\n"
        "lib\n"
        "make \"$HOME/x.mk\"\n"
        "end\n");
    EXPECT_EQ(u.path_of("my_list"), abs("w/a/list.e"));
    EXPECT_EQ(u.path_of("list"), std::nullopt);
    // The exclude entry stack has no .e ending and does not remove stack.e, which stays registered
    // under its new name.
    EXPECT_EQ(u.path_of("pile"), abs("w/a/stack.e"));
    EXPECT_EQ(u.path_of("t1"), abs("w/a/t1.e"));
    // The file queue.e is excluded; old.e holds the class queue.
    EXPECT_EQ(u.path_of("queue"), abs("w/a/old.e"));
    EXPECT_EQ(u.path_of("old"), std::nullopt);
    // The interface clause keeps the name as written, in lower case: list stays list although
    // rename made it my_list.
    EXPECT_EQ(u.interfaces, (std::vector<std::string>{"list", "t1"}));
    EXPECT_EQ(u.hfiles, (std::vector<std::string>{"stack"}));
    // Inside the targets of a use entry the old name stands for the new one.
    EXPECT_EQ(u.alias_of("t1", "list"), "my_list");
    EXPECT_EQ(u.alias_of("main", "stack"), "pile");
    // The targets main and user are not separated by a comma. The next word, my_list, is followed
    // by "for" and so starts a new entry instead of being a third target.
    EXPECT_EQ(u.alias_of("user", "stack"), "pile");
    // The target all reaches the classes of the cluster that holds the clause: other, in w/b, sees
    // my_list, while queue, in w/a, keeps list.
    EXPECT_EQ(u.alias_of("other", "list"), "my_list");
    EXPECT_EQ(u.alias_of("other", "stack"), "stack");
    EXPECT_EQ(u.alias_of("queue", "list"), "list");
    ASSERT_EQ(u.make.size(), 2u);
    EXPECT_EQ(u.make[0].options, (std::vector<std::string>{"-o2", "-g"}));
    // These paths stay relative as written; the path with $HOME below is resolved by rt_bridge.
    EXPECT_EQ(u.make[0].files, (std::vector<std::string>{"w/m1.mk", "m2.mk"}));
    EXPECT_EQ(u.make[1].files, (std::vector<std::string>{rt_bridge::absolute_path("$HOME/x.mk")}));
    ASSERT_EQ(u.link.size(), 1u);
    EXPECT_EQ(u.link[0].files, (std::vector<std::string>{"a.o", "b.o"}));
    // A lib clause without files still leaves an entry, with an empty file list.
    ASSERT_EQ(u.lib.size(), 1u);
    EXPECT_TRUE(u.lib[0].files.empty());
}

// The root is queue, so this also shows that the root check sees the name given by find and not
// the file's own name old.
TEST_F(pass0, find_names_the_class_of_a_file) {
    add_files("w/a", {"old.e"});
    run("program p root queue : \"make\" cluster \"w/a\" find queue in old.e end " + any_cluster + "end");
    EXPECT_EQ(u.path_of("queue"), abs("w/a/old.e"));
    EXPECT_EQ(u.path_of("old"), std::nullopt);
}

// The second mention of the directory is not a clash: both lead to the same file, unlike two files
// that give one class name.
TEST_F(pass0, registers_a_directory_named_twice_once) {
    add_files("w/a", {"x.e"});
    run("program p root x : \"make\" cluster \"w/a\" end \"w/a\" end " + any_cluster + "end");
    EXPECT_EQ(u.classes, (std::vector<std::string>{"x", "any"}));
}

TEST_F(pass0, reads_descriptions_with_carriage_returns) {
    add_files("w/a", {"x.e"});
    run("program p\r\nroot x : \"make\"\r\ncluster \"w/a\"\r\nend\r\n" + any_cluster + "\r\nend\r\n");
    EXPECT_EQ(u.path_of("x"), abs("w/a/x.e"));
}

// The include lines vary on purpose: indented or not, quoted or not, lower case or capitalised.
// Each is replaced by the lines of its file, with the carriage returns dropped.
TEST_F(pass0, expands_include_lines_once) {
    add_files("w/a", {"x.e"});
    write_file("w/c.pdl", "\"w/a\" end\r\n");
    write_file("w/d.pdl", any_cluster + "\n");
    write_file("w/p.pdl",
               "program p root x : \"make\" cluster\n  include \"w/c.pdl\"\nInclude w/d.pdl\nend\n");
    EXPECT_EQ(epdl::expand_includes("w/p.pdl"),
              "program p root x : \"make\" cluster\n\"w/a\" end\n" + any_cluster + "\nend\n");
    // This writes the same text back to w/p.pdl, so the whole reader is now tried on the file that
    // was only expanded before.
    run(file_text("w/p.pdl"));
    EXPECT_EQ(u.path_of("x"), abs("w/a/x.e"));
    // An empty file reads as one empty line, as the settings read their files.
    write_file("w/e.pdl", "");
    write_file("w/q.pdl", "include w/e.pdl\nend");
    // The last line of w/q.pdl has no line end, but the expanded copy gets one.
    EXPECT_EQ(epdl::expand_includes("w/q.pdl"), "\nend\n");
}

TEST_F(pass0, numbers_lines_of_the_expanded_copy) {
    write_file("w/c.pdl", "\n\n\n");
    std::string err = fails("program p\ninclude w/c.pdl\nroot x : \"make\" cluster \"w/none\" end end");
    EXPECT_NE(err.find("Error in line 5 :\nThe cluster \""), std::string::npos) << err;
}

// Expansion goes one level deep. The copied line lands in the cluster list, where its first word
// is read as the directory of a cluster.
TEST_F(pass0, an_include_line_in_an_included_file_is_copied_unexpanded) {
    write_file("w/c.pdl", "include \"w/d.pdl\"\n");
    write_file("w/d.pdl", any_cluster);
    std::string err = fails("program p root x : \"make\" cluster\ninclude w/c.pdl\nend\n");
    EXPECT_NE(err.find("Error in line 2 :\nThe cluster \"" + abs("include") + "\" is not accessible."),
              std::string::npos)
            << err;
}

TEST_F(pass0, a_missing_include_file_ends_the_run) {
    std::string err = fails("program p\nroot x : \"make\"\ninclude \"w/missing.pdl\"\n");
    // The line is the one holding the include in the description. The whole report is compared, so
    // nothing may be printed before or after it.
    EXPECT_EQ(err, "\nPass 0 error in line 3.\nCannot access include file \"w/missing.pdl\"\n");
}

TEST_F(pass0, reports_a_class_found_twice) {
    add_files("w/a", {"list.e"});
    add_files("w/b", {"list.e"});
    add_files("w/c", {"List.e", "list.e"});
    // The file found later is named first, then the one already registered.
    std::string two_clusters =
            "Validity error (VSCN/VCCH-1) :\nThe class \"list\" appears twice in this universe:\n"
            "In \"" +
            abs("w/b/list.e") + "\" and \nin \"" + abs("w/a/list.e") + "\"\n";
    std::string err = fails("program p root x : \"make\" cluster \"w/a\" end \"w/b\" end end");
    EXPECT_NE(err.find(two_clusters), std::string::npos) << err;
    // Names that differ only in case name one class.
    std::string one_cluster = "In \"" + abs("w/c/list.e") + "\" and \nin \"" + abs("w/c/List.e") + "\"\n";
    err = fails("program p root x : \"make\" cluster \"w/c\" end end");
    EXPECT_NE(err.find(one_cluster), std::string::npos) << err;
}

// One faulty description and a part of the report it must cause; the rest of the report is not
// compared.
struct fault {
    // Also becomes the name of the test, so it must be unique and hold only letters, digits and
    // underscores.
    const char *name;
    const char *description;
    const char *report;  // from the line on
};

// Takes SetUp from pass0, so each fault starts with an empty w that holds only the cluster w/k.
class pass0_faults : public pass0, public ::testing::WithParamInterface<fault> {};

TEST_P(pass0_faults, stop_with_their_message) {
    // Two classes are needed so that the rename faults can give both the same new name.
    add_files("w/a", {"x.e", "y.e"});
    std::string err = fails(GetParam().description);
    EXPECT_NE(err.find(GetParam().report), std::string::npos) << err;
}

// Each is one character over its limit: 63 for a name and 511 for a literal string.
const std::string w64(64, 'w'), s512(512, 's');

INSTANTIATE_TEST_SUITE_P(
        messages, pass0_faults,
        ::testing::Values(
                fault{"program_expected", "root x",
                      "line 1 :\n\"program\" expected.  \nLast symbol : \"root\""},
                fault{"program_name_expected", "program\nroot", "line 2 :\nName of program expected."},
                fault{"root_expected", "program p cluster", "line 1 :\n\"root\" expected."},
                fault{"root_name_expected", "program p root",
                      "Name of root class expected (NOTE: PDL keywords must be\nenclosed"},
                fault{"colon_expected", "program p root x make",
                      "\":\" (followed by the name of the creation procedure) expected"},
                fault{"creation_name_expected", "program p root x :\n\n end",
                      "line 3 :\nName of creation procedure expected"},
                fault{"cluster_expected", "program p root x : \"make\" end", "\"cluster\" expected."},
                fault{"end_of_cluster_expected", "program p root x : \"make\" cluster \"w/a\" rename",
                      "\"end\" (end-of-cluster) expected."},
                // The end of input lies past the copy's last line end and the scanner's own.
                fault{"end_expected_at_input_end", "program p root x : \"make\" cluster \"w/a\" end",
                      "line 3 :\n\"end\" expected."},
                fault{"as_expected", "program p root x : \"make\" cluster \"w/a\" rename x y",
                      "\"as\" expected in rename clause."},
                fault{"classname_after_as", "program p root x : \"make\" cluster \"w/a\" rename x as end",
                      "Classname expected after \"as\"."},
                fault{"for_expected", "program p root x : \"make\" cluster \"w/a\" use x y",
                      "\"for\" expected."},
                fault{"in_expected", "program p root x : \"make\" cluster \"w/a\" find x y",
                      "\"in\" expected."},
                fault{"filename_expected", "program p root x : \"make\" cluster \"w/a\" find x in (",
                      "Filename expected."},
                fault{"close_paren_inserted", "program p root x : \"make\" cluster \"w/a\" end make (a b end",
                      "\")\" expected : Inserted."},
                fault{"unrecognized_symbol", "program p root x : \"make\"\ncluster # end",
                      "line 2 :\nUnrecognized symbol."},
                fault{"unrecognized_digit_start", "program p root 9x", "Unrecognized symbol."},
                fault{"string_continuation_expected", "program \"a\\\n  -- comment\n ; x\" root",
                      "line 3 :\nContinuation of string after newline expected."},
                fault{"newline_in_string", "program \"a\nb\" root",
                      "line 1 :\nIllegal character in literal string."},
                fault{"control_in_string", "program \"a\\\x01\" root",
                      "Illegal character in literal string."},
                fault{"unterminated_string", "program \"abc", "Illegal character in literal string."},
                fault{"cluster_not_accessible", "program p root x : \"make\" cluster \"w/none\" end end",
                      "is not accessible."},
                fault{"rename_clash_across_clusters",
                      "program p root x : \"make\" cluster \"w/a\" rename x as z end \"w/a\" rename y as z "
                      "end end",
                      "The class \"z\" appears twice in this universe - name clash (*VSCN, VCCH-1*)."},
                fault{"rename_clash_in_cluster",
                      "program p root x : \"make\" cluster \"w/a\" rename x as z, y as z end end",
                      "The class \"z\" appears twice in this universe"},
                fault{"use_of_unknown_class",
                      "program p root x : \"make\" cluster \"w/a\" use x for q end end",
                      "The class \"q\" does not belong to this universe (Create clause)."},
                fault{"unknown_root_class", "program p root q : \"make\" cluster \"w/a\" end \"w/k\" end end",
                      "Error :\nThe class \"q\" does not belong to this universe (Root clause)."},
                fault{"no_class_any", "program p root x : \"make\" cluster \"w/a\" end end",
                      "Error :\nThe universe must contain a class named \"any\" (*VHAY*)."},
                fault{"end_expected_after_blank_lines",
                      "program p root x : \"make\" cluster \"w/a\" end\n\"w/k\" end\n\n",
                      "line 5 :\n\"end\" expected."}),
        [](const auto &info) { return std::string(info.param.name); });

TEST_F(pass0, limits_names_and_strings) {
    const std::string w63(63, 'w'), s511(511, 's');
    std::string err = fails("program " + w63 + " root \"" + s511 + "\" : \"make\" cluster \"w/k\" end end");
    // Reaching the root check proves that both the 63-character name and the 511-character string
    // were accepted.
    EXPECT_NE(err.find("The class \"" + s511 + "\" does not belong"), std::string::npos);
    EXPECT_NE(fails("program " + w64).find("Identifier is too long."), std::string::npos);
    EXPECT_NE(fails("program \"" + s512 + "\"").find("Literal string is too long."), std::string::npos);
    // A backslash pair takes one count, and so does a continuation.
    std::string pairs;
    // These 255 pairs fill 510 characters of source but count as 255.
    for (int i = 0; i < 255; ++i) pairs += "\\a";
    // The sum is exactly at the limit: 255 pairs + 1 continuation + 255 letters = 511. The error
    // then expected is about the missing root name, so the string itself has passed.
    std::string accepted = "program \"" + pairs + "\\\n \\" + std::string(255, 'y') + "\" root";
    EXPECT_NE(fails(accepted).find("Name of root class expected"), std::string::npos);
    // One more letter makes 512, which is refused.
    std::string too_long = "program \"" + pairs + "\\\n \\" + std::string(256, 'y') + "\" root";
    EXPECT_NE(fails(too_long).find("Literal string is too long."), std::string::npos);
}

TEST_F(pass0, a_nul_ends_the_text) {
    std::string text = "program p root x : \"make\" cluster \"w/k\" end";
    // The NUL is appended as a char because a string literal would stop at it. The "end" behind it
    // is not read, so the program's closing "end" is reported as absent.
    text += '\0';
    text += " end";
    EXPECT_NE(fails(text).find("\"end\" expected."), std::string::npos);
}
