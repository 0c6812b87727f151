// Whole compile-and-build cycles of a small program over the class library: ulc, then the
// installed ulcb, then the program. A rerun rewrites nothing, an edit rewrites what it must and
// no more, the selector files declare every routine with the parameters of its definition, and
// a compile or a build killed at a random point, followed by a normal one, gives a program that
// behaves like a clean build's.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <random>
#include <regex>
#include <sstream>
#include <thread>
#include <tuple>

#include "edbase.h"
#include "gcc_check.h"
#include "program_runs.h"
#include "runtime_environment.h"
#include "ulc_process.h"

namespace fs = std::filesystem;

namespace {

const char *prog_text = R"(class PROG
creation make
feature
    make is
        local
            io: BASIC_IO
            x: A
            b: B
            c: C
            d: D
            e: E
        do
            !!io
            !!x
            io.put_integer (x.f (3))
            io.new_line
            !!b
            x := b
            io.put_integer (x.f (3))
            io.new_line
            !!c
            io.put_integer (c.twice (x))
            io.new_line
            !!d
            if d.check_it (x) then io.put_string ("yes%N") end
            !!e
            io.put_integer (e.f (5))
            io.new_line
        end
end
)";

const char *a_text = R"(class A
feature
    f (n: INTEGER): INTEGER is do Result := n + 1 end
    g (ch: CHARACTER): BOOLEAN is do Result := ch = 'a' end
end
)";

const char *b_text = R"(class B
inherit A redefine f end
feature
    f (n: INTEGER): INTEGER is do Result := n * 10 end
end
)";

// A client that calls f, one that calls only g, and an heir that redeclares nothing.
const char *c_text = "class C\nfeature\n    twice (x: A): INTEGER is do Result := 2 * x.f (4) end\nend\n";
const char *d_text = "class D\nfeature\n    check_it (x: A): BOOLEAN is do Result := x.g ('a') end\nend\n";
const char *e_text = "class E\ninherit A\nfeature\n    h: INTEGER\nend\n";

const char *clean_output = "4\n30\n80\nyes\n6\n";

struct file_state {
    std::string bytes;
    int64_t mtime_ns = 0;
    ino_t inode = 0;  // a file replaced through a rename has another
    bool operator==(const file_state &) const = default;
};
using snapshot = std::map<std::string, file_state>;

snapshot snapshot_of(const std::string &dir) {
    snapshot s;
    for (const auto &entry : fs::directory_iterator(dir)) {
        if (!entry.is_regular_file()) continue;
        struct stat st {};
        stat(entry.path().c_str(), &st);
        s[entry.path().filename().string()] = {file_text(entry.path().string()),
                                               st.st_mtim.tv_sec * 1000000000L + st.st_mtim.tv_nsec, st.st_ino};
    }
    return s;
}

bool is_one_of(const std::string &name, const std::vector<std::string> &names) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The files that are new, gone or differ in bytes, and in date or inode unless the run writes
// them every time; skipped ones are not compared.
std::vector<std::string> rewritten(const snapshot &before, const snapshot &after,
                                   const std::vector<std::string> &dated_every_run,
                                   const std::vector<std::string> &skipped = {}) {
    std::vector<std::string> names;
    for (const auto &[name, state] : after) {
        if (is_one_of(name, skipped)) continue;
        auto old = before.find(name);
        if (old == before.end() || old->second.bytes != state.bytes ||
            ((old->second.mtime_ns != state.mtime_ns || old->second.inode != state.inode) &&
             !is_one_of(name, dated_every_run)))
            names.push_back(name);
    }
    for (const auto &[name, state] : before)
        if (!after.count(name) && !is_one_of(name, skipped)) names.push_back(name);
    std::sort(names.begin(), names.end());
    return names;
}

// What a run may write: "link.dat" and "make.dat" (the lists are written whole on each run),
// the database files, which a run that changes anything may write, and with them the database
// marker (removed before the first change, written when the database is saved). The run-time
// header is copied only when it differs, so a build by make compiles nothing again for it.
std::vector<std::string> written_every_run(const snapshot &s) {
    std::vector<std::string> names = {"link.dat", "make.dat", "dbase.ver"};
    for (const auto &[name, state] : s)
        if (name.ends_with(".db")) names.push_back(name);
    return names;
}

// The database files, the lists and the build's marker: what an edit changes besides the
// generated C.
std::vector<std::string> not_generated(const snapshot &s) {
    std::vector<std::string> names = written_every_run(s);
    names.insert(names.end(), {"compile.dat", "cc.suc"});
    return names;
}

const std::string ulcb = std::string(KESTAVIN_DIR) + "bin/ulcb";

// Each "extern" of a selector file against the definition in the class file of its routine:
// the same parameter types, or "()" everywhere without ANSI prototypes.
void expect_externs_match_definitions(const std::string &dir, bool ansi) {
    static const std::regex declared(R"(extern  \w+ +E(\d+) \((.*)\);)");
    int checked = 0;
    for (const auto &entry : fs::directory_iterator(dir)) {
        std::string name = entry.path().filename().string();
        if (name.rfind("S", 0) != 0 || !name.ends_with(".c")) continue;
        std::istringstream in(file_text(entry.path().string()));
        for (std::string line; std::getline(in, line);) {
            std::smatch m;
            if (!std::regex_match(line, m, declared)) continue;
            long seed = std::stol(m[1]);
            std::string definitions = file_text(dir + "/C" + std::to_string(seed % 8192) + ".c");
            std::smatch d;
            std::regex defined(R"(\n\w+ +E)" + m[1].str() + R"( \(([^)]*)\)\n)");
            ASSERT_TRUE(std::regex_search(definitions, d, defined)) << name << ": " << line;
            std::string expected;
            if (ansi) {
                // "RTF *_cf, OBJREF _a0, INTEGER _a1" declares "RTF *, OBJREF, INTEGER".
                expected = std::regex_replace(d[1].str(), std::regex(R"( ?\*?_(cf|a\d+))"), "");
                expected = std::regex_replace(expected, std::regex("RTF"), "RTF *");
            }
            EXPECT_EQ(m[2].str(), expected) << name << ": " << line;
            checked++;
        }
    }
    EXPECT_GT(checked, 0) << "no selector declares a routine";
}

class incremental_runs : public ::testing::Test {
protected:
    void SetUp() override {
        for (const auto &entry : fs::directory_iterator(".")) fs::remove_all(entry.path());
        fs::create_directories("src");
        for (auto [file, text] : {std::pair{"prog", prog_text},
                                  {"a", a_text},
                                  {"b", b_text},
                                  {"c", c_text},
                                  {"d", d_text},
                                  {"e", e_text}})
            write_file("src/" + std::string(file) + ".e", text);
        write_file("prog.pdl",
                   "program prog root prog : \"make\" cluster \"$KESTAVIN/library/kernel\" end "
                   "\"$KESTAVIN/library/containers\" end \"src\" end end -- program prog\n");
        set_tools(true);
    }

    // The build compiles every generated file with the options that each must pass; a sanitized
    // tree's run-time library needs its options when linking.
    static void set_tools(bool ansi) {
        std::string sanitize = RUN3_LINK_OPTIONS;
        write_file("quorv",
                   "compiler : gcc " + std::string(generated_c_options) + " " + sanitize + "\nlinker : gcc " +
                           sanitize + "\nmake : make\n" + (ansi ? "ansi\n" : ""));
    }

    run_result compile(const std::vector<std::string> &options = {}) {
        std::vector<std::string> args = options;
        args.push_back("prog");
        run_result r = run_ulc(args);
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        return r;
    }

    // ulcb, then the program; its output.
    std::string build_and_run() {
        process_result b = run({ulcb, "-j", "2"});
        EXPECT_EQ(b.status, 0) << b.out;
        process_result p = run({"./prog"});
        EXPECT_EQ(p.status, 0) << p.out;
        return p.out;
    }

    // The files the build compiled, from the commands it printed.
    static std::vector<std::string> compiled(const std::string &build_out) {
        std::vector<std::string> files;
        static const std::regex source(R"( -c \S+/(\w+)\.c )");
        for (auto it = std::sregex_iterator(build_out.begin(), build_out.end(), source);
             it != std::sregex_iterator(); ++it)
            files.push_back((*it)[1]);
        std::sort(files.begin(), files.end());
        return files;
    }

    // The generated files the build compiled, alone or in a batch ("B<n>.c", which includes them).
    static std::vector<std::string> made_again(const std::string &build_out) {
        std::vector<std::string> files;
        for (const std::string &name : compiled(build_out)) {
            if (name[0] != 'B') {
                files.push_back(name);
                continue;
            }
            static const std::regex member("#include \"(\\w+)\\.c\"");
            std::string text = file_text("prog.p/" + name + ".c");
            for (auto it = std::sregex_iterator(text.begin(), text.end(), member); it != std::sregex_iterator(); ++it)
                files.push_back((*it)[1]);
        }
        std::sort(files.begin(), files.end());
        return files;
    }

    // The generated C files of the cluster directory, by base name (not the build's batches).
    static std::vector<std::string> generated_files() {
        std::vector<std::string> every;
        for (const auto &entry : fs::directory_iterator("prog.p")) {
            std::string name = entry.path().filename().string();
            if (name.ends_with(".c") && name[0] != 'B') every.push_back(name.substr(0, name.size() - 2));
        }
        std::sort(every.begin(), every.end());
        return every;
    }

    void edit(const std::string &file, const std::string &from, const std::string &to) {
        std::string path = "src/" + file + ".e";
        std::string text = file_text(path);
        ASSERT_NE(text.find(from), std::string::npos) << from;
        text.replace(text.find(from), from.size(), to);
        write_file(path, text);
    }
};

std::string c_file_of(const std::string &class_name) {
    // The class number is the one its selector and header files carry: found from the class's
    // structure name in the headers.
    for (const auto &entry : fs::directory_iterator("prog.p")) {
        std::string name = entry.path().filename().string();
        if (name.rfind("H", 0) != 0 || !name.ends_with(".h")) continue;
        if (file_text(entry.path().string()).find("} ECA_" + class_name + ";") != std::string::npos)
            return "C" + name.substr(1, name.size() - 3) + ".c";
    }
    return "";
}

// In each form (debug and optimised, with and without ANSI prototypes) the generated files
// compile with the generated-C options, the selectors declare the parameters
// of the definitions, and the program prints what it should.
TEST_F(incremental_runs, every_form_builds_and_runs) {
    for (bool ansi : {true, false})
        for (const char *mode : {"", "-o"}) {
            SCOPED_TRACE(std::string(ansi ? "ansi " : "k&r ") + mode);
            set_tools(ansi);
            for (auto dir : {"prog.p", "prog.op", "prog.pdb"}) fs::remove_all(dir);
            compile(*mode ? std::vector<std::string>{mode} : std::vector<std::string>{});
            EXPECT_EQ(build_and_run(), clean_output);
            expect_externs_match_definitions(*mode ? "prog.op" : "prog.p", ansi);
        }
}

// A rerun with nothing changed translates nothing and rewrites no file but the lists, and those
// with the same bytes: no database file is written again, and the markers stay as they were. The
// build then compiles nothing.
TEST_F(incremental_runs, a_rerun_rewrites_nothing) {
    compile();
    EXPECT_EQ(build_and_run(), clean_output);
    snapshot cluster = snapshot_of("prog.p"), group = snapshot_of("prog.pdb"), here = snapshot_of(".");
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    run_result r = compile();
    EXPECT_TRUE(translated(r.out).empty()) << r.out;
    EXPECT_NE(r.out.find("Pass 3 : 0/"), std::string::npos) << r.out;
    const std::vector<std::string> lists = {"link.dat", "make.dat"};
    EXPECT_EQ(rewritten(cluster, snapshot_of("prog.p"), lists, {"compile.dat"}), std::vector<std::string>{});
    EXPECT_EQ(rewritten(group, snapshot_of("prog.pdb"), {}), std::vector<std::string>{});
    EXPECT_EQ(rewritten(here, snapshot_of("."), {"ulcb.inp"}, {"run.out", "run.err", "proc.out"}),
              std::vector<std::string>{});
    EXPECT_EQ(listed("prog.p/compile.dat"), std::vector<std::string>{});
    process_result b = run({ulcb, "-j", "2"});
    EXPECT_EQ(b.status, 0) << b.out;
    EXPECT_EQ(compiled(b.out), std::vector<std::string>{}) << b.out;
    EXPECT_EQ(run({"./prog"}).out, clean_output);
}

// The build behaves as make does: a rerun of the cycle compiles and links nothing; objects
// removed by hand are made again; a changed compile option in "quorv", which lists no file
// again, makes every object again.
TEST_F(incremental_runs, a_rebuild_makes_only_what_is_missing_or_out_of_date) {
    compile();
    EXPECT_EQ(build_and_run(), clean_output);
    compile();
    process_result b = run({ulcb, "-j", "2"});
    EXPECT_EQ(b.status, 0) << b.out;
    EXPECT_EQ(b.out, "");
    for (const auto &entry : fs::directory_iterator("prog.p"))
        if (entry.path().extension() == ".o") fs::remove(entry.path());
    compile();
    b = run({ulcb, "-j", "2"});
    EXPECT_EQ(b.status, 0) << b.out;
    EXPECT_EQ(made_again(b.out), generated_files()) << b.out;
    EXPECT_EQ(run({"./prog"}).out, clean_output);
    write_file("quorv", file_text("quorv").replace(0, std::string("compiler : gcc").size(), "compiler : gcc -DEXTRA"));
    compile();
    EXPECT_EQ(listed("prog.p/compile.dat"), std::vector<std::string>{});
    b = run({ulcb, "-j", "2"});
    EXPECT_EQ(b.status, 0) << b.out;
    EXPECT_EQ(made_again(b.out), generated_files()) << b.out;
    EXPECT_EQ(run({"./prog"}).out, clean_output);
    b = run({ulcb, "-j", "2"});
    EXPECT_EQ(b.out, "");
}

// A class text's or the description's name given for the program's, as a C file is given to
// its compiler: the program is the one without the suffix, and that file stays as it was.
TEST_F(incremental_runs, a_source_file_named_for_the_program_names_it_without_the_suffix) {
    write_file("prog.e", prog_text);
    std::string description = file_text("prog.pdl");
    for (const char *name : {"prog.e", "prog.pdl", "prog.E"}) {
        SCOPED_TRACE(name);
        fs::remove("prog");
        run_result r = run_ulc({name});
        ASSERT_EQ(r.status, 0) << r.out << r.err;
        EXPECT_EQ(file_text("ulcb.inp"), "N\nprog\n");
        EXPECT_EQ(build_and_run(), clean_output);
        EXPECT_EQ(file_text("prog.e"), prog_text);
        EXPECT_EQ(file_text("prog.pdl"), description);
    }
    EXPECT_FALSE(fs::exists("prog.e.pdl"));
    EXPECT_FALSE(fs::exists("prog.pdl.pdl"));
}

// One routine body edited: that class alone is translated, only its C file is rewritten and
// compiled alone (with, the first time, the rest of its batch), and the program shows the new body. The database changed: both markers are
// written anew, each with the sizes of its directory's files as the run left them.
TEST_F(incremental_runs, a_body_edit_rewrites_that_class_file_alone) {
    compile();
    EXPECT_EQ(build_and_run(), clean_output);
    std::string b_file = c_file_of("b");
    ASSERT_NE(b_file, "");
    snapshot cluster = snapshot_of("prog.p"), group = snapshot_of("prog.pdb");
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    edit("b", "n * 10", "n * 100");
    run_result r = compile();
    EXPECT_EQ(translated(r.out), std::vector<std::string>{"b"});
    EXPECT_EQ(rewritten(cluster, snapshot_of("prog.p"), {}, not_generated(cluster)),
              std::vector<std::string>{b_file});
    for (auto [dir, before, files, n] : {std::tuple{"prog.p", &cluster, edbase::cluster_files, edbase::cluster_count},
                                         std::tuple{"prog.pdb", &group, edbase::group_files, edbase::group_count}}) {
        SCOPED_TRACE(dir);
        std::string marker = std::string(dir) + "/dbase.ver";
        EXPECT_NE(snapshot_of(dir).at("dbase.ver").mtime_ns, before->at("dbase.ver").mtime_ns);
        auto state = edbase::check_version(dir, marker, n);
        ASSERT_TRUE(state);
        for (int i = 0; i < n; i++) {
            std::string path = std::string(dir) + "/" + files[i];
            EXPECT_EQ(state->sizes[i], fs::exists(path) ? std::optional<uint32_t>(fs::file_size(path)) : std::nullopt)
                    << path;
        }
    }
    std::string base = b_file.substr(0, b_file.size() - 2);
    EXPECT_EQ(listed("prog.p/compile.dat"), std::vector<std::string>{base});
    // The first build compiled in batches: the file is compiled alone, and the rest of its
    // batch again in batches; the next edit compiles the file alone and nothing else.
    process_result b = run({ulcb, "-j", "2"});
    EXPECT_EQ(b.status, 0) << b.out;
    std::vector<std::string> alone;
    for (const std::string &name : compiled(b.out))
        if (name[0] != 'B') alone.push_back(name);
    EXPECT_EQ(alone, std::vector<std::string>{base}) << b.out;
    EXPECT_EQ(run({"./prog"}).out, "4\n300\n800\nyes\n6\n");
    edit("b", "n * 100", "n * 1000");
    compile();
    b = run({ulcb, "-j", "2"});
    EXPECT_EQ(b.status, 0) << b.out;
    EXPECT_EQ(compiled(b.out), std::vector<std::string>{base}) << b.out;
    EXPECT_EQ(run({"./prog"}).out, "4\n3000\n8000\nyes\n6\n");
}

// The argument type of f changed in A and in its redeclaration in B: exactly the classes that
// depend on f are translated again (its heirs, and the clients that call it, not D, which calls
// only g), and the selector file declares the routines with their new parameters.
TEST_F(incremental_runs, a_signature_edit_translates_exactly_its_dependents) {
    compile();
    EXPECT_EQ(build_and_run(), clean_output);
    write_file("src/a.e", R"(class A
feature
    f (n: REAL): INTEGER is do if n < 3.5 then Result := 1 else Result := 2 end end
    g (ch: CHARACTER): BOOLEAN is do Result := ch = 'a' end
end
)");
    edit("b", "f (n: INTEGER): INTEGER is do Result := n * 10 end",
         "f (n: REAL): INTEGER is do Result := 7 end");
    run_result r = compile();
    EXPECT_EQ(translated(r.out), (std::vector<std::string>{"a", "b", "c", "e", "prog"}));
    expect_externs_match_definitions("prog.p", true);
    EXPECT_EQ(build_and_run(), "1\n7\n14\nyes\n2\n");
}

// The generated C and headers of a cluster, by file name.
std::map<std::string, std::string> generated_texts() {
    std::map<std::string, std::string> texts;
    for (const auto &[name, state] : snapshot_of("prog.p"))
        if (name.ends_with(".c") || name.ends_with(".h")) texts[name] = state.bytes;
    return texts;
}

// Edits that change the versions of A's features in descendants (an heir redeclares f, then
// drops it again; an heir that redeclared f redeclares g too, then drops it), and an edit of a
// class that no versions set reaches, each compiled on the database of the run before: every
// run gives the generated C of a clean compile of the same classes, also the selector files.
TEST_F(incremental_runs, edits_of_versions_in_descendants_give_the_c_of_a_clean_compile) {
    compile();
    const std::string b_with_g = "class B\ninherit A redefine f, g end\nfeature\n"
                                 "    f (n: INTEGER): INTEGER is do Result := n * 10 end\n"
                                 "    g (ch: CHARACTER): BOOLEAN is do Result := ch = 'b' end\nend\n";
    using files = std::vector<std::pair<const char *, std::string>>;
    const files steps[] = {
            {{"e", "class E\ninherit A redefine f end\nfeature\n"
                   "    f (n: INTEGER): INTEGER is do Result := n - 1 end\n    h: INTEGER\nend\n"}},
            {{"d", std::string(d_text).replace(std::string(d_text).find("    check_it"), 0, "    h: INTEGER\n")}},
            {{"e", e_text}},
            {{"b", b_with_g}},
            {{"b", b_text}},
    };
    for (const files &step : steps) {
        std::string trace;
        for (const auto &[file, text] : step) {
            trace += std::string(file) + ": " + text;
            write_file("src/" + std::string(file) + ".e", text);
        }
        SCOPED_TRACE(trace);
        compile();
        auto incremental = generated_texts();
        auto clean = with_set_aside({"prog.p", "prog.pdb"}, [&] {
            compile();
            return generated_texts();
        });
        EXPECT_EQ(differing(incremental, clean), std::vector<std::string>{});
    }
    EXPECT_EQ(build_and_run(), clean_output);
}

// Without the build's marker every generated file is listed again, though nothing changed.
TEST_F(incremental_runs, deleting_the_build_marker_lists_every_file) {
    compile();
    EXPECT_EQ(build_and_run(), clean_output);
    fs::remove("prog.p/cc.suc");
    run_result r = compile();
    EXPECT_TRUE(translated(r.out).empty()) << r.out;
    EXPECT_EQ(listed("prog.p/compile.dat"), generated_files());
    EXPECT_EQ(build_and_run(), clean_output);
}

// Compiles killed at random points of a run that carries an edit, and builds killed at random
// points: the normal compile and build that follow give the program of a clean build.
TEST_F(incremental_runs, killed_compiles_and_builds_then_normal_ones) {
    auto time_of = [](const std::function<void()> &step) {
        auto start = std::chrono::steady_clock::now();
        step();
        return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start)
                .count();
    };
    compile();
    long build_span = time_of([&] { EXPECT_EQ(build_and_run(), clean_output); });
    // Each cycle gives B's body the other of two texts; the output follows.
    const char *bodies[] = {"n * 10", "n * 100"};
    const char *outputs[] = {clean_output, "4\n300\n800\nyes\n6\n"};
    edit("b", bodies[0], bodies[1]);
    long compile_span = time_of([&] { compile(); });
    EXPECT_EQ(build_and_run(), outputs[1]);
    std::mt19937 random(2026);
    for (int i = 0; i < 8; i++) {
        SCOPED_TRACE(i);
        int now = i % 2, before = 1 - now;
        edit("b", bodies[before], bodies[now]);
        bool kill_compile = i % 4 < 2;
        if (!kill_compile) compile();
        pid_t pid = kill_compile ? start({std::string(KESTAVIN_DIR) + "bin/ulc", "prog"})
                                 : start({ulcb, "-j", "2"});
        long span = kill_compile ? compile_span : build_span;
        std::this_thread::sleep_for(std::chrono::microseconds(random() % (span + 1)));
        kill(pid, SIGKILL);
        wait_for(pid);
        compile();
        EXPECT_EQ(build_and_run(), outputs[now]);
    }
}

}  // namespace
