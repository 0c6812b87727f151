// Whole runs of ulc, ulcb and the program in which one run fails on a validity error and the
// next one, on the texts restored, must give what a clean build of the same texts gives: the
// same exit status and report, the same generated C, a build that succeeds and a program that
// prints the same. The failed run saves the database; what it left half made must not be
// trusted by the run after it.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "gcc_check.h"
#include "program_runs.h"
#include "runtime_environment.h"
#include "ulc_process.h"

namespace fs = std::filesystem;

namespace {

// A creation procedure that B inherits, a function that B redefines, and a comparison of
// strings, which gives PART_COMPARABLE's features versions sets.
const char *prog_text = R"(class PROG
creation make
feature
    make is
        local
            io: BASIC_IO
            x: A
            b: B
            s: STRING
        do
            !!io
            !!x.make (3)
            io.put_integer (x.f (4))
            io.new_line
            !!b.make (5)
            x := b
            io.put_integer (x.f (4))
            io.new_line
            s := "abc"
            if s < "abd" then io.put_string ("less%N") end
        end
end
)";

const char *a_text = R"(class A
creation make
feature
    v: INTEGER
    make (n: INTEGER) is do v := n end
    f (n: INTEGER): INTEGER is do Result := n + v end
end
)";

const char *b_text = R"(class B
inherit A redefine f end
creation make
feature
    f (n: INTEGER): INTEGER is do Result := n * v end
end
)";

const char *output = "7\n20\nless\n";

struct outcome {
    int status = -1;
    std::string report;
    std::map<std::string, std::string> c_texts;
    int build_status = -1;
    std::string program_output;
};

class failed_runs : public ::testing::Test {
protected:
    void SetUp() override {
        for (const auto &entry : fs::directory_iterator(".")) fs::remove_all(entry.path());
        fs::create_directories("src");
        write_texts();
        write_file("prog.pdl",
                   "program prog root prog : \"make\" cluster \"$KESTAVIN/library/kernel\" end "
                   "\"$KESTAVIN/library/containers\" end \"src\" end end -- program prog\n");
        write_file("quorv", "compiler : gcc " + std::string(generated_c_options) + " " + RUN3_LINK_OPTIONS +
                                    "\nlinker : gcc " + RUN3_LINK_OPTIONS + "\nmake : make\nansi\n");
    }

    static void write_texts() {
        for (auto [file, text] : {std::pair{"prog", prog_text}, {"a", a_text}, {"b", b_text}})
            write_file("src/" + std::string(file) + ".e", text);
    }

    // ulc, then, when it succeeded, ulcb and the program.
    static outcome compile_build_and_run() {
        outcome o;
        run_result r = run_ulc({"prog"});
        o.status = r.status;
        o.report = r.err;
        // The build's batch files "B<n>.c" are the build step's, not the compiler's.
        static const std::regex batch(R"(B\d+\.c)");
        for (const auto &entry : fs::directory_iterator("prog.p")) {
            std::string name = entry.path().filename().string();
            if ((name.ends_with(".c") || name.ends_with(".h")) && !std::regex_match(name, batch))
                o.c_texts[name] = file_text(entry.path().string());
        }
        if (o.status != 0) return o;
        auto [build, build_out] = run({std::string(KESTAVIN_DIR) + "bin/ulcb", "-j", "2"});
        o.build_status = build;
        if (build != 0) {
            o.program_output = build_out;
            return o;
        }
        o.program_output = run({"./prog"}).out;
        return o;
    }

    // The same texts compiled in a fresh folder: the database of the runs before set aside.
    static outcome clean_build() { return with_set_aside({"prog.p", "prog.pdb"}, compile_build_and_run); }

    static void edit(const std::string &file, const std::string &from, const std::string &to) {
        std::string path = "src/" + file + ".e";
        std::string text = file_text(path);
        ASSERT_NE(text.find(from), std::string::npos) << from;
        text.replace(text.find(from), from.size(), to);
        write_file(path, text);
    }
};

struct text_edit {
    const char *file, *from, *to;
};

struct failure_case {
    const char *name;
    std::vector<text_edit> edits;
    const char *reported;  // the validity code that the failed run reports
};

// Each edit is refused by a check that comes after the run has changed records or files: a
// feature declared twice, found when the short form is made; the same with a redeclaration of
// the inherited creation procedure with another signature before it, which a client of B
// calls; a parent whose deferred features the class does not effect, found when the flat form
// is merged; and a type error in pass 3, after the C file of an edited class was written again.
const failure_case failure_cases[] = {
        {"feature_declared_twice", {{"a", "feature\n", "feature\n    w: INTEGER\n    w: BOOLEAN\n"}}, "VFFD-2"},
        {"creation_procedure_redeclared_then_feature_declared_twice",
         {{"b", "redefine f end", "redefine f, make end"},
          {"b", "feature\n", "feature\n    make (n, m: INTEGER) is do v := n + m end\n    w: INTEGER\n    w: BOOLEAN\n"}},
         "VFFD-2"},
        {"parent_with_deferred_features", {{"a", "class A\n", "class A\ninherit PART_COMPARABLE\n"}}, "VCCH-2"},
        {"c_files_rewritten_then_a_type_error",
         {{"a", "Result := n + v", "Result := n + v + 1"}, {"prog", "x.f (4)", "x.f (True)"}},
         "VUAR-2"},
};

class failed_run_then_restored : public failed_runs, public ::testing::WithParamInterface<failure_case> {};

TEST_P(failed_run_then_restored, gives_what_a_clean_build_gives) {
    const failure_case &c = GetParam();
    outcome first = compile_build_and_run();
    ASSERT_EQ(first.status, 0) << first.report;
    ASSERT_EQ(first.program_output, output);
    for (const text_edit &e : c.edits) edit(e.file, e.from, e.to);
    run_result failed = run_ulc({"prog"});
    EXPECT_NE(failed.status, 0);
    EXPECT_NE(failed.err.find(c.reported), std::string::npos) << failed.err;
    write_texts();
    outcome incremental = compile_build_and_run();
    outcome clean = clean_build();
    EXPECT_EQ(incremental.status, clean.status) << incremental.report;
    EXPECT_EQ(incremental.report, clean.report);
    EXPECT_EQ(differing(incremental.c_texts, clean.c_texts), std::vector<std::string>{});
    EXPECT_EQ(incremental.build_status, clean.build_status) << incremental.program_output;
    EXPECT_EQ(incremental.program_output, clean.program_output);
    EXPECT_EQ(clean.program_output, output);
}

INSTANTIATE_TEST_SUITE_P(cases, failed_run_then_restored, ::testing::ValuesIn(failure_cases),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
