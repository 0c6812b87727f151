// The printer: compare and replace (an unchanged target keeps its bytes and date), long texts
// written whole, failures that leave the old target intact, and the names and types of
// generated C.
#include "printer.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "edbase.h"
#include "mgrs.h"
#include "runtime_environment.h"
#include "str_mgr.h"
#include "ulc_env.h"
#include "ulc_exception.h"

namespace fs = std::filesystem;

namespace {

// Each test gets an empty "out" directory and one printer, which it may open many times. print()
// takes a text through open, put_string and close and returns changed(). The other helpers look at
// the directory from outside, so the tests judge the printer by what is on disk as well as by its
// own answers.
class printer_test : public ::testing::Test {
protected:
    // The directory is also removed here, because a run that was killed never reaches TearDown and
    // would leave its old target for the next comparison.
    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directory(dir);
    }
    // Owner permissions come back first: the read-only test takes away the write bit, and without
    // it an ordinary user cannot delete the entries.
    void TearDown() override {
        fs::permissions(dir, fs::perms::owner_all);
        fs::remove_all(dir);
    }
    // Writes the text as one file through the printer and answers whether it replaced the target.
    bool print(const std::string &text) {
        p.open("C1.c", dir);
        p.put_string(text);
        p.close();
        return p.changed();
    }
    // Every entry of the directory, to see that no temporary file is left behind.
    std::vector<std::string> entries() {
        // The iteration order of a directory is unspecified. The tests compare with lists of one
        // name, so they do not depend on it.
        std::vector<std::string> names;
        for (auto &e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
        return names;
    }
    // The full timespec is returned because the tests wait only 20 ms between writes, which the
    // whole seconds alone would usually not show.
    static timespec mtime(const std::string &path) {
        struct stat st {};
        stat(path.c_str(), &st);
        return st.st_mtim;
    }
    const std::string dir = "out";
    const std::string target = "out/C1.c";
    printer p;
};

TEST_F(printer_test, new_target_is_created_and_unchanged_text_keeps_the_target_and_its_date) {
    EXPECT_TRUE(print("int x;\n"));
    EXPECT_EQ(file_text(target), "int x;\n");
    timespec before = mtime(target);
    // The pause lets the file clock move on. Without it a needless rewrite could get the same time
    // stamp and pass unnoticed.
    usleep(20000);
    EXPECT_FALSE(print("int x;\n"));
    timespec after = mtime(target);
    EXPECT_EQ(before.tv_sec, after.tv_sec);
    EXPECT_EQ(before.tv_nsec, after.tv_nsec);
    EXPECT_EQ(entries(), std::vector<std::string>{"C1.c"});
    // The length is the same as before, so only a comparison of the contents can find the
    // difference.
    EXPECT_TRUE(print("int y;\n"));  // one byte differs
    EXPECT_EQ(file_text(target), "int y;\n");
    EXPECT_EQ(entries(), std::vector<std::string>{"C1.c"});
    EXPECT_FALSE(p.is_open());
}

TEST_F(printer_test, changed_target_is_replaced_in_one_rename) {
    print("old\n");
    struct stat st {};
    stat(target.c_str(), &st);
    ino_t old_inode = st.st_ino;
    // A reader that holds the old file open still sees the old text: the name moved, the file did not change.
    FILE *reader = fopen(target.c_str(), "r");
    ASSERT_NE(reader, nullptr);
    // The reader stays open across this call, which keeps the old inode in use. The new file
    // therefore cannot be given the same number, and the inode comparison below is reliable.
    print("new\n");
    // Eight zeroed bytes with four read into them leave a terminator, which EXPECT_STREQ needs.
    char text[8] = {};
    ASSERT_EQ(fread(text, 1, 4, reader), 4u);
    fclose(reader);
    EXPECT_STREQ(text, "old\n");
    stat(target.c_str(), &st);
    EXPECT_NE(st.st_ino, old_inode);
    EXPECT_EQ(file_text(target), "new\n");
}

// The objects of a build no longer match a replaced file of the cluster directory: its marker
// goes before the replacement, so a run that stops before it lists the file leaves every file
// to be listed again. An unchanged text, or a file elsewhere, keeps the marker.
TEST_F(printer_test, replacing_a_file_of_the_cluster_directory_removes_the_build_marker) {
    mgrs::env().cluster_name = dir;
    const std::string marker = dir + "/cc.suc";
    print("int x;\n");
    // The marker is written only after the target exists, so the next print tests an unchanged
    // text and nothing else.
    write_file(marker, "");
    EXPECT_FALSE(print("int x;\n"));
    EXPECT_TRUE(fs::exists(marker));
    EXPECT_TRUE(print("int y;\n"));
    EXPECT_FALSE(fs::exists(marker));
    write_file(marker, "");
    // The file is opened in "./" and not in the directory set as cluster_name, so the marker must
    // survive even though a file is written.
    p.open("eansi.h", "./");
    p.put_string("int z;\n");
    p.close();
    EXPECT_TRUE(fs::exists(marker));
    // This file lies outside "out", where TearDown does not reach. Left behind, it would make the
    // next run's text an unchanged one and the marker check would prove less.
    fs::remove("eansi.h");
}

TEST_F(printer_test, long_texts_are_written_whole_and_a_target_that_differs_only_in_length_is_replaced) {
    std::string expected;
    p.open("C1.c", dir);
    for (int i = 0; i < 5000; i++) {
        std::string piece = "line " + std::to_string(i) + ";";
        p.put_line(piece);
        expected += piece + "\n";
    }
    // The string has 196625 bytes, no multiple of 65536, and its first and last letters differ
    // from the rest, so a piece lost or shifted at either end shows up in the comparison.
    std::string huge(3 * 65536 + 17, 'y');
    huge[0] = 'a';
    huge.back() = 'z';
    p.put_string(huge);
    p.put_integer(-42);
    p.close();
    std::string whole = expected + huge + "-42";
    EXPECT_EQ(file_text(target), whole);
    EXPECT_FALSE(print(whole));
    // Here the old target is a proper prefix of the new text. In the next line it is the other way
    // round: the new text ends while the old file still has bytes, which can only be noticed once
    // the text is complete.
    EXPECT_TRUE(print(whole + "\n"));
    EXPECT_TRUE(print(whole.substr(0, 65536)));
    EXPECT_EQ(file_text(target), whole.substr(0, 65536));
    // A byte that differs only after blocks that agreed: the agreeing part is kept in the new file.
    print(whole);
    std::string late = whole;
    // The lines take 53890 bytes, the long string 196625 and the number 3, together 250518. The
    // changed byte is thus at 249518, inside the long string, where it replaces a 'y'.
    late[late.size() - 1000] = '#';
    p.open("C1.c", dir);
    for (size_t at = 0; at < late.size(); at += 1000) p.put_string(late.substr(at, 1000));
    p.close();
    EXPECT_TRUE(p.changed());
    EXPECT_EQ(file_text(target), late);
    EXPECT_EQ(entries(), std::vector<std::string>{"C1.c"});
}

TEST_F(printer_test, discard_leaves_the_target_untouched_and_twice_is_harmless) {
    print("kept\n");
    p.open("C1.c", dir);
    p.put_string("half");
    p.discard();
    p.discard();
    // A close after a discard must not install the half-written text, nor fail because nothing is
    // open.
    p.close();
    EXPECT_EQ(file_text(target), "kept\n");
    EXPECT_EQ(entries(), std::vector<std::string>{"C1.c"});
}

// Text held back comes out where put_held puts it, after what was printed meanwhile, whether
// it stayed in memory or passed into the spill file; the spill file never shows in the
// directory, and a discarded file leaves nothing.
TEST_F(printer_test, held_text_comes_out_in_order_and_leaves_no_file) {
    for (size_t held_size : {size_t{10}, size_t{5} << 20, (size_t{9} << 20) + 3}) {
        SCOPED_TRACE(held_size);
        std::string held;
        // Whole lines are added until the size is reached, so the text may run slightly over: for
        // 10 it is "r0;", "r1;" and "r2;" with their newlines, 12 bytes. The numbering makes lost
        // or swapped pieces visible.
        for (size_t i = 0; held.size() < held_size; i++) held += "r" + std::to_string(i) + ";\n";
        auto print_held = [&] {
            p.open("C1.c", dir);
            p.put_line("head");
            p.hold();
            for (size_t at = 0; at < held.size(); at += 1000) p.put_string(held.substr(at, 1000));
            // A loop is used instead of a comparison with one fixed list, because the first call
            // runs without a target and the second with one. Either way no other name may show up.
            for (const std::string &e : entries()) EXPECT_EQ(e, "C1.c");
            p.stop_holding();
            p.put_line("declarations");
            p.put_held();
            p.put_line("tail");
            p.close();
            return p.changed();
        };
        // Without an old target the first call has to create the file. The second call then
        // compares the held text with what the first one wrote.
        fs::remove(target);
        EXPECT_TRUE(print_held());
        EXPECT_EQ(file_text(target), "head\ndeclarations\n" + held + "tail\n");
        EXPECT_FALSE(print_held());
        EXPECT_EQ(entries(), std::vector<std::string>{"C1.c"});
        p.open("C1.c", dir);
        p.hold();
        p.put_string(held);
        // The discard comes while the printer is still holding, without stop_holding or put_held
        // before it.
        p.discard();
        EXPECT_EQ(file_text(target), "head\ndeclarations\n" + held + "tail\n");
        EXPECT_EQ(entries(), std::vector<std::string>{"C1.c"});
    }
}

// Root writes into read-only directories: the check then runs in a child without privileges.
template <class F> void without_privileges(F &&check) {
    if (geteuid() != 0) return check();
    pid_t pid = fork();
    if (pid == 0) {
        // The group is changed before the user, since a process that has given up root may no
        // longer change its group. Status 2 keeps a failure here apart from a failed check, which
        // gives 1.
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
        check();
        // _exit leaves out the exit handlers and the flushing of stdio buffers copied from the
        // parent, which would otherwise take effect twice.
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // Failures recorded in the child stay in its copy of the test state, so the exit status is the
    // only way they reach the parent.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

TEST_F(printer_test, read_only_directory_raises_and_keeps_the_old_target) {
    print("kept\n");
    // This call replaces the whole mode, so the owner loses write permission. Others may read and
    // enter, which the child needs after it has changed its user.
    fs::permissions(dir,
                    fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                            fs::perms::others_exec);
    without_privileges([&] {
        EXPECT_FALSE(print("kept\n"));  // the same text needs no new file
        try {
            p.open("C1.c", dir);
            p.put_string("new\n");
            p.close();
            ADD_FAILURE() << "replaced in a read-only directory";
        } catch (const ulc_exception &e) {
            EXPECT_EQ(e.code(), 10020);
            EXPECT_EQ(e.routine(), "temp_file");
        }
        EXPECT_FALSE(p.is_open());
    });
    // These checks run in the parent, whose printer took no part when a child did the work. They
    // therefore look only at the disk.
    EXPECT_EQ(file_text(target), "kept\n");
    EXPECT_EQ(entries(), std::vector<std::string>{"C1.c"});
}

// A full disk, as the file-size limit makes it: the write fails, the old target stays.
TEST_F(printer_test, full_disk_raises_and_keeps_the_old_target) {
    print("kept\n");
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    // By default SIGXFSZ ends the process. When it is ignored, the write beyond the limit returns
    // an error that the printer can turn into an exception.
    auto *old_handler = signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Only the soft limit is lowered, so an unprivileged process can raise it again afterwards.
    // The 32768 bytes written below are well beyond 1000.
    small.rlim_cur = 1000;
    setrlimit(RLIMIT_FSIZE, &small);
    bool raised = false;
    try {
        p.open("C1.c", dir);
        p.put_string(std::string(32768, 'x'));
        p.close();
    } catch (const ulc_exception &) {
        raised = true;
    }
    // The limit applies to every file the process writes, a redirected test log included, so it is
    // lifted before any expectation can report.
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, old_handler);
    EXPECT_TRUE(raised);
    p.discard();
    EXPECT_EQ(file_text(target), "kept\n");
    EXPECT_EQ(entries(), std::vector<std::string>{"C1.c"});
}

TEST_F(printer_test, opening_resets_the_state_and_clears_the_creation_name) {
    p.open("C1.c", dir);
    p.set_creation_name(8200);
    p.set_creation_name(0);  // ignored
    EXPECT_EQ(p.creation_name(), 8200);
    p.set_is_basic_class(true);
    p.set_tempvar(3);
    p.new_tempvar();
    p.enter_conditional();
    p.set_local_objects(5);
    p.set_resultname("Result");
    EXPECT_EQ(p.tempvar(), 4);
    EXPECT_TRUE(p.local_objects());
    p.close();
    p.open("C2.c", dir);
    EXPECT_EQ(p.creation_name(), 0);
    // This flag is the one value set above that survives the next open. The creation name,
    // temporary variable counter, conditional depth, local objects and result name start afresh.
    EXPECT_TRUE(p.is_basic_class());
    EXPECT_EQ(p.tempvar(), 0);
    EXPECT_EQ(p.inside_conditional(), 0);
    EXPECT_FALSE(p.local_objects());
    EXPECT_EQ(p.resultname(), "");
    EXPECT_EQ(p.path(), "out/C2.c");
    p.discard();
}

// The names and types of generated C, printed into one file and compared as text.
class printer_names : public printer_test {
protected:
    // Database files of an earlier run are removed before the paths are set, so the codes do not
    // depend on old contents.
    void SetUp() override {
        printer_test::SetUp();
        unlink("names.db");
        unlink("classes.db");
        mgrs::edbase().str_path = "names.db";
        mgrs::edbase().class_path = "classes.db";
    }
    // The text is read only after close, when the target is in place. Cases may share "t.c":
    // whether the printer replaces it or keeps an equal one, it holds the text just printed.
    std::string printed(const std::function<void(printer &)> &f) {
        p.open("t.c", dir);
        f(p);
        p.close();
        return file_text(dir + "/t.c");
    }
};

TEST_F(printer_names, names) {
    str_mgr &m = mgrs::str_mgr();
    int32_t plus = m.string_code("_i+"), no = m.string_code("_pnot"), i = m.string_code("_i"),
            make = m.string_code("make");
    // The string is a\"b, four characters. The qualified name puts a backslash before the
    // backslash and before the quote, giving a\\\"b.
    int32_t cls = m.class_code("string"), expansion = m.class_code("_i_array"),
            quote = m.string_code("a\\\"b");
    // A prefix such as "_i" or "_p" is dropped only if something follows it: "_i+" prints "+",
    // while "_i" alone stays. A feature number is the second argument times 8192 plus the first:
    // 8193 * 8192 + 3 = 67117059. With class 0 the plain name is printed. An indent of 100 is cut
    // to 62.
    struct {
        std::function<void(printer &)> f;
        std::string text;
    } cases[] = {
            {[](printer &p) { p.put_name(""); }, "???"},
            {[](printer &p) { p.put_name("_i"); }, "_i"},
            {[&](printer &p) { p.put_prefixed_name(0, plus); }, "+"},
            {[&](printer &p) { p.put_prefixed_name(0, no); }, "not"},
            {[&](printer &p) { p.put_prefixed_name(0, i); }, "_i"},
            {[&](printer &p) { p.put_prefixed_name(cls, make); }, "string_make"},
            {[](printer &p) { p.put_feature_name(3, 8193); }, "E67117059"},
            {[](printer &p) { p.put_cfeature_name(3, 8193); }, "CF67117059"},
            {[&](printer &p) { p.put_feature_name(0, make); }, "make"},
            {[&](printer &p) { p.put_qualified_name(cls, make); }, "string.make"},
            {[&](printer &p) { p.put_qualified_name(expansion, plus); }, "array.+"},
            {[&](printer &p) { p.put_qualified_name(0, quote); }, "a\\\\\\\"b"},
            {[](printer &p) { p.indent(100); }, std::string(62, ' ')},
            {[](printer &p) { p.indent(0); }, ""},
            {[](printer &p) { p.put_integer(-2147483648L); }, "-2147483648"},
    };
    for (auto &c : cases) EXPECT_EQ(printed(c.f), c.text);
}

TEST_F(printer_names, separator_and_banner_line_up) {
    std::string text = printed([](printer &p) { p.put_banner(); });
    std::string sep = "/*------------------------------------------------------------------*/\n";
    ASSERT_EQ(sep.size(), 71u);
    ASSERT_EQ(text.substr(0, 71), sep);
    // The separator is 70 characters and a newline, so the comment line begins at 71 and the
    // second separator at 142. For the right edges to line up, the closing marks must stand at
    // offset 68 of the line.
    std::string comment = text.substr(71, 71);
    EXPECT_EQ(comment.substr(0, 3), "/* ");
    EXPECT_NE(comment.find("Kestavin"), std::string::npos);
    EXPECT_EQ(comment.substr(68), "*/\n");
    EXPECT_EQ(text.substr(142), sep + "\n");
}

TEST_F(printer_names, types) {
    int32_t integer = mgrs::integer_class_code(), real = mgrs::real_class_code(),
            character = mgrs::character_class_code(), boolean = mgrs::boolean_class_code(),
            pointer = mgrs::pointer_class_code(), any = mgrs::any_class_code(),
            bits = mgrs::bit_n_class_code(), arr = mgrs::i_array_class_code();
    struct {
        // A type code holds the class code plus a multiple of 8192: the array case with 7 added
        // that way is still an array. A negative code is an object reference even when its
        // positive counterpart is basic, and 0 is void.
        int32_t t;
        const char *ctype, *ep;
        char letter;
        const char *unbox, *box;
        bool basic, array, ptr;
    } cases[] = {
            {integer, "INTEGER       ", "EPI        ", 'i', "RTTC_O2I", "RTC6_create", true, false, false},
            {real, "REAL          ", "EPR        ", 'r', "RTTC_O2R", "RTC9_create", true, false, false},
            {character, "CHARACTER     ", "EPC        ", 'c', "RTTC_O2C", "RTC7_create", true, false, false},
            {boolean, "BOOLEAN       ", "EPB        ", 'b', "RTTC_O2B", "RTC8_create", true, false, false},
            {pointer, "POINTER       ", "EPP        ", 'p', "", "", false, false, true},
            {0, "void          ", "EPV        ", 'v', "", "", false, false, false},
            {any, "OBJREF        ", "EPO        ", 'o', "", "", false, false, false},
            {arr + 8192 * 7, "OBJREF        ", "EPO        ", 'o', "", "", false, true, false},
            {-integer, "OBJREF        ", "EPO        ", 'o', "", "", false, false, false},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_EQ(printed([&](printer &p) { p.put_ctype(c.t, true); }), c.ctype);
        EXPECT_EQ(printed([&](printer &p) { p.put_ep_macro(c.t, true); }), c.ep);
        // With false no padding is printed, so the expected text is the padded one cut at its
        // first blank.
        EXPECT_EQ(printed([&](printer &p) { p.put_ctype(c.t, false); }),
                  std::string(c.ctype).substr(0, std::string(c.ctype).find(' ')));
        EXPECT_EQ(printer::type_letter(c.t), c.letter);
        // With true the conversion goes from object to plain value, with false the other way.
        // Types that are not basic print nothing.
        EXPECT_EQ(printed([&](printer &p) { p.put_conversion(c.t, true); }), c.unbox);
        EXPECT_EQ(printed([&](printer &p) { p.put_conversion(c.t, false); }), c.box);
        EXPECT_EQ(printer::is_basic(c.t), c.basic);
        EXPECT_EQ(printer::is_array_class(c.t), c.array);
        EXPECT_EQ(printer::is_basic_or_array(c.t), c.basic || c.array);
        EXPECT_EQ(printer::is_pointer(c.t), c.ptr);
    }
    // The size is the multiple of 8192 in the code, here 32. The same multiple on another class is
    // no bit size and gives -1.
    EXPECT_EQ(printer::bit_size(bits + 8192 * 32), 32);
    EXPECT_EQ(printer::bit_size(any + 8192 * 32), -1);
}

}  // namespace
