// The differential tester's machinery, shared by its modes: a set of class texts written into a
// program folder, one whole run of a program there (ulc in either form, ulcb, the program), and
// the comparison of two such runs.
//
// The sequence mode (differential.cpp) applies edits to one folder step after step and compares
// each incremental run with a clean build of the same texts in a fresh folder. A second mode uses
// the same pieces with a single text per folder: for each mutant, `texts` changed by one edit of
// `edit_catalogue` (edits.h), `write_texts` into a new folder, `run_program` there, and
// `compare_runs` against a run in a folder whose database held the valid program (after
// `run_program` on the valid texts, `write_texts` of the mutant into the same folder), then the
// valid texts again; `divergence::kind` names what differed.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace differential {

namespace fs = std::filesystem;

// Texts by path relative to a root: a program folder's files ("prog.pdl", "a.e") and, under
// "library/", the class library's ("library/kernel/any.e").
using texts = std::map<std::string, std::string>;

// Reads every regular file under the directory.
texts read_texts(const fs::path &directory);

// An installation tree of the tester's own: `bin/` and `run3/` link to the real one, `library/`
// is a copy that edits may change, and a "quorv" names the strict gcc command behind the
// tester's object cache (`cache_compile`), so that a clean build compiles only the texts that
// the cache has not seen.
struct installation {
    fs::path root;  // the tree, the value of "KESTAVIN"
    fs::path tester;  // this program, the compiler front of the "quorv"
    bool sanitize = false;  // compile and link the programs with the sanitizers
};
installation make_installation(const fs::path &real, const fs::path &root, const fs::path &tester,
                               bool sanitize);

// Makes the folder hold exactly the texts: the program's files in `folder`, the library's
// under the installation. Files whose text is unchanged are left alone; a file written gets the
// modification time `clock` (seconds since the epoch), so that each step is newer than the last
// however fast the steps come. Generated folders ("*.p", "*.op", "*.pdb") and the files the tools
// leave are not touched.
// The files of `touched` are written again even when their text is unchanged.
void write_texts(const texts &t, const fs::path &folder, const installation &inst, long clock,
                 const std::vector<std::string> &touched = {});

// One whole run: `ulc [-o] <program>` and, when it wrote a build request, `ulcb` and then the
// program, each bounded in time.
struct run {
    int ulc_status = -1;
    std::string ulc_err;  // "ulc.err", or empty when the run wrote none
    std::string ulc_stderr;
    bool built = false;  // ulcb ran
    int build_status = -1;
    std::string build_stderr;
    bool ran = false;  // the program ran
    int program_status = -1;  // -n for signal n
    std::string program_output;
    std::map<std::string, std::string> c_files;  // the ".c" and ".h" files that ulc wrote
};
run run_program(const fs::path &folder, const std::string &program, bool optimised, const installation &inst,
                int seconds);

// What differed between a run and the clean build it is held to.
struct divergence {
    std::string kind;  // "ulc status", "report", "build", "output", "C text"
    std::string detail;
};
std::vector<divergence> compare_runs(const run &incremental, const run &clean);

// The C texts of two runs agree but for a consistent renaming of the numbers in identifiers
// (name codes, class codes, literal numbers) and of integer constants, each kind of identifier
// renamed on its own: an empty text, or what differs first.
std::string compare_c_texts(const std::map<std::string, std::string> &a, const std::map<std::string, std::string> &b);

// The compiler front of the "quorv": `tester --cc <compiler> <options> -c <file> -o <object>`.
// The object is taken from the cache when the command, the file and every header it includes
// with quotes are as before; otherwise the compiler runs and a good object is kept.
int cache_compile(const std::vector<std::string> &args);

// Runs a command in a directory with standard input from /dev/null, output to the files named
// (empty: /dev/null) and the time bounded: its exit status, or -n for signal n (-9 after the time).
int run_command(const std::vector<std::string> &argv, const fs::path &directory, const std::string &out,
                const std::string &err, int seconds, const std::map<std::string, std::string> &env = {});

std::string file_text(const fs::path &path);
void write_file(const fs::path &path, const std::string &text);

}  // namespace differential
