// Sequences of edits, each compiled on the database the run before left and then, in the same
// folder, without it: the two runs give the same exit status and report, their C builds alike,
// and the programs print the same.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "gcc_check.h"
#include "program_runs.h"
#include "runtime_environment.h"
#include "ulc_process.h"

namespace fs = std::filesystem;

namespace {

using texts = std::map<std::string, std::string>;  // relative path to text

// A replacement in a file; one whose texts are equal rewrites the file as it is (a touch).
struct edit {
    std::string file, from, to;
};

struct agreement_case {
    const char *name;
    std::string program;
    texts files;  // the description and the classes, with the class library where it is edited
    std::vector<std::vector<edit>> steps;  // each compiled both ways after the base
};

void PrintTo(const agreement_case &c, std::ostream *out) { *out << c.name; }

// What a run gives: ulc's status and report, then (when it succeeded) the build's status and
// the program's output.
struct outcome {
    int ulc = -1;
    std::string report;
    int build = -1;
    std::string output;
    bool operator==(const outcome &) const = default;
};

std::ostream &operator<<(std::ostream &out, const outcome &o) {
    return out << "ulc " << o.ulc << "\n" << o.report << "build " << o.build << "\noutput:\n" << o.output;
}

const std::string ulcb = std::string(KESTAVIN_DIR) + "bin/ulcb";

outcome compile_build_run(const std::string &program) {
    fs::remove("ulc.err");
    outcome o;
    run_result r = run_ulc({program});
    o.ulc = r.status;
    if (r.status != 0) {
        o.report = file_text("ulc.err");
        return o;
    }
    auto [build, log] = run({ulcb, "-j", "3"});
    o.build = build;
    if (build == 0) o.output = run({"./" + program}).out;
    return o;
}

// The texts of the files under the directory, by path relative to it with the prefix.
texts files_of(const std::string &dir, const std::string &prefix) {
    texts found;
    for (const auto &entry : fs::directory_iterator(dir))
        if (entry.is_regular_file())
            found[prefix + entry.path().filename().string()] = file_text(entry.path().string());
    return found;
}

texts with(texts files, const texts &more) {
    files.insert(more.begin(), more.end());
    return files;
}

std::string pdl_of(const std::string &program, const std::vector<std::string> &clusters) {
    std::string text = "program " + program + " root " + program + " : \"make\" cluster ";
    for (const auto &c : clusters) text += "\"" + c + "\" end ";
    return text + "end -- program " + program + "\n";
}

const std::vector<std::string> library = {"$KESTAVIN/library/kernel", "$KESTAVIN/library/containers"};

texts program_in_src(const texts &classes) {
    texts files = {{"prog.pdl", pdl_of("prog", {library[0], library[1], "src"})}};
    for (const auto &[name, text] : classes) files["src/" + name + ".e"] = text;
    return files;
}

texts test_program(const std::string &name) {
    return files_of(std::string(TEST_SOURCE_DIR) + "/tests/programs/" + name, "");
}

// A class with a feature that two heirs inherit, called through the parent and an heir.
texts feature_in_parent(const std::string &feature) {
    return program_in_src({
            {"prog",
             "class PROG\ncreation make\nfeature\n    make is\n        local\n"
             "            io: BASIC_IO\n            p: P\n            h: H\n            k: K\n"
             "        do\n            !!io\n            !!h\n            !!k\n            p := h\n"
             "            io.put_string (p.name)\n            p := k\n"
             "            io.put_string (p.name)\n            io.put_string (h.name)\n"
             "            io.new_line\n        end\nend\n"},
            {"p", "class P\nfeature\n    " + feature + "\nend\n"},
            {"h", "class H\ninherit P\nfeature\n    x: INTEGER\nend\n"},
            {"k", "class K\ninherit P\nend\n"},
    });
}

const char *pair_text = "class PAIR [G, H]\ncreation make\nfeature\n    first: G\n    second: H\n"
                        "    make (a: G; b: H) is do first := a; second := b end\nend\n";

const char *box_text = "class BOX [G]\nfeature\n    n: INTEGER is\n        local\n"
                       "            p: PAIR [G, G]\n        do\n            Result := 3\n        end\nend\n";

const char *counter_prog =
        "class PROG\ncreation make\nfeature\n    make is\n        local\n"
        "            io: BASIC_IO\n            t: T\n            a: ANY\n            s: STRING\n"
        "        do\n            !!io\n            !!t.make\n            a := t\n"
        "            io.put_integer (t.n)\n            io.new_line\n        end\nend\n";

const char *t_text = "class T\ncreation make\nfeature\n    n: INTEGER\n    make is do n := 7 end\nend\n";

// The class library in the program's folder, so that its classes can be edited.
texts with_own_library(const texts &classes) {
    texts files = {{"prog.pdl", pdl_of("prog", {"kernel", "containers", "src"})}};
    files = with(files, files_of(std::string(KESTAVIN_DIR) + "library/kernel", "kernel/"));
    files = with(files, files_of(std::string(KESTAVIN_DIR) + "library/containers", "containers/"));
    for (const auto &[name, text] : classes) files["src/" + name + ".e"] = text;
    return files;
}

const std::string function_name = "name: STRING is do Result := \"shared\" end";
const std::string once_name = "name: STRING is once Result := \"shared\" end";

// Each case names the edit; the steps are the edits and the reverts that follow.
const agreement_case cases[] = {
        // The selectors of the parent's feature, which its heirs share, change kind.
        {"a_function_becomes_an_attribute_and_back",
         "prog",
         feature_in_parent(function_name),
         {{{"src/p.e", function_name, "name: STRING"}}, {{"src/p.e", "name: STRING", function_name}}}},
        {"a_once_function_becomes_an_attribute_and_back",
         "prog",
         feature_in_parent(once_name),
         {{{"src/p.e", once_name, "name: STRING"}}, {{"src/p.e", "name: STRING", once_name}}}},
        // The run without the rename fails (VCCH-2); the one with it again is valid.
        {"a_rename_deleted_and_put_back",
         "renamed_onto_one",
         test_program("renamed_onto_one"),
         {{{"square.e", "\t\t\tsize as measure,\n", ""}},
          {{"square.e", "\t\t\tarea as measure,\n", "\t\t\tarea as measure,\n\t\t\tsize as measure,\n"}}}},
        // Checks of pass 2 and of pass 3 that read what pass 2 decided of another class.
        {"a_creation_clause_gains_a_function",
         "prog",
         program_in_src({{"prog", counter_prog}, {"t", t_text}}),
         {{{"src/t.e", "creation make\n", "creation make, is_equal\n"}},
          {{"src/t.e", "creation make, is_equal\n", "creation make\n"}}}},
        {"a_generic_class_with_creation_arguments_touched",
         "prog",
         program_in_src({{"prog", counter_prog}, {"t", t_text}, {"pair", pair_text}, {"box", box_text}}),
         {{{"src/prog.e", "t: T\n", "t: T\n            b: BOX [INTEGER]\n"},
           {"src/prog.e", "io.new_line\n",
            "io.new_line\n            !!b\n            io.put_integer (b.n)\n"},
           {"src/box.e", "p: PAIR", "p: expanded PAIR"}},
          {{"src/pair.e", "", ""}},  // a touch: the class is parsed again, its flat form stays
          {{"src/box.e", "p: expanded PAIR", "p: PAIR"}}}},
        {"an_expanded_class_gains_a_basic_parent",
         "expanded_objects",
         test_program("expanded_objects"),
         {{{"rect.e", "expanded class RECT\n", "expanded class RECT\ninherit BOOLEAN\n"}},
          {{"rect.e", "expanded class RECT\ninherit BOOLEAN\n", "expanded class RECT\n"}}}},
        // The cycle is refused (VHPR-1); after the revert an ordinary type error (VJAR).
        {"an_inheritance_cycle_through_general_reverted",
         "prog",
         with_own_library({{"prog", counter_prog}, {"t", t_text}}),
         {{{"kernel/general.e", "class GENERAL\n", "class GENERAL\ninherit ANY\n"}},
          {{"kernel/general.e", "class GENERAL\ninherit ANY\n", "class GENERAL\n"}},
          {{"src/prog.e", "a := t\n", "a := t\n            s := a\n"}}}},
};

class incremental_verdicts : public ::testing::TestWithParam<agreement_case> {
protected:
    void SetUp() override {
        for (const auto &entry : fs::directory_iterator(".")) fs::remove_all(entry.path());
        std::string sanitize = RUN3_LINK_OPTIONS;
        write_file("quorv",
                   "compiler : gcc " + std::string(generated_c_options) + " " + sanitize + "\nlinker : gcc " +
                           sanitize + "\nmake : make\nansi\n");
    }

    void apply(const edit &e) {
        std::string text = file_text(e.file);
        ASSERT_NE(text.find(e.from), std::string::npos) << e.file << ": " << e.from;
        text.replace(text.find(e.from), e.from.size(), e.to);
        write_file(e.file, text);
    }

    // The program compiled without the database of the runs before, in the same folder so that
    // the reports name the same paths; what the incremental runs left is put back afterwards.
    outcome clean_outcome(const std::string &program) {
        return with_set_aside({program + ".p", program + ".pdb", program, "eansi.h"},
                              [&] { return compile_build_run(program); });
    }
};

TEST_P(incremental_verdicts, each_step_agrees_with_a_clean_build) {
    const agreement_case &c = GetParam();
    for (const auto &[path, text] : c.files) {
        fs::create_directories(fs::path(path).parent_path().empty() ? "." : fs::path(path).parent_path());
        write_file(path, text);
    }
    EXPECT_EQ(compile_build_run(c.program).ulc, 0);
    int n = 0;
    for (const auto &step : c.steps) {
        SCOPED_TRACE("step " + std::to_string(++n));
        // A later modification time than the last run's, also for a file rewritten as it was.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        for (const auto &e : step) apply(e);
        outcome incremental = compile_build_run(c.program);
        EXPECT_EQ(incremental, clean_outcome(c.program));
    }
}

INSTANTIATE_TEST_SUITE_P(edits, incremental_verdicts, ::testing::ValuesIn(cases),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
