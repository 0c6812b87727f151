/*
 * Drives one program through `ulc`, `ulcb` and its own execution, and judges whether two such runs
 * agree. A caller makes an installation, puts texts into a folder with `write_texts`, calls
 * `run_program`, and hands two of the resulting `run` records to `compare_runs`, which checks
 * statuses and reports first, then C texts, then build and output. The C comparison carries one
 * `renaming` through all the files, so numbers paired in an early file bind the later ones. The
 * last part is a compiler front that keeps objects under the installation's `cache` folder, keyed
 * by a hash of the command and the texts it reads.
 */
#include "harness.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

extern char **environ;

namespace differential {

// A file that is missing or cannot be opened yields an empty text, not an error. `run_program`
// relies on this, since a run need not leave every report behind.
std::string file_text(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Parent directories are made on demand. A bare file name has no parent path, so that step is
// skipped for it. Binary mode keeps the bytes exactly as `file_text` read them, which the
// comparison in `sync_tree` needs.
void write_file(const fs::path &path, const std::string &text) {
    if (path.has_parent_path()) fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

texts read_texts(const fs::path &directory) {
    texts t;
    for (const auto &entry : fs::recursive_directory_iterator(directory))
        if (entry.is_regular_file()) t[fs::relative(entry.path(), directory).string()] = file_text(entry.path());
    return t;
}

// ====== Commands ======

int run_command(const std::vector<std::string> &argv, const fs::path &directory, const std::string &out,
                const std::string &err, int seconds, const std::map<std::string, std::string> &env) {
    // Everything up to `execvp` happens in the child, so the new working directory, descriptors
    // and environment values never reach the tester itself. The child leaves only through `execvp`
    // or `_exit`, so it does not run the parent's exit handlers or flush its buffers a second
    // time.
    pid_t pid = fork();
    if (pid == 0) {
        // The directory is changed before the output files are opened, so relative names such as
        // "ulc.out" land in the folder of the run. Status 126 means the directory could not be
        // entered, 127 that the command could not be started.
        if (chdir(directory.c_str()) != 0) _exit(126);
        int none = open("/dev/null", O_RDWR);
        int o = out.empty() ? none : open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int e = err.empty() ? none : open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(none, 0);
        dup2(o, 1);
        dup2(e, 2);
        // The child leads its own process group, whose number is its pid. The timeout below needs
        // this: `kill(-pid, ...)` then also reaches the processes the command has started, such as
        // compilers under a build, and not the tester.
        setpgid(0, 0);
        for (const auto &[name, value] : env) setenv(name.c_str(), value.c_str(), 1);
        std::vector<char *> args;
        for (const std::string &a : argv) args.push_back(const_cast<char *>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    // Polling starts at 200 microseconds and doubles up to 20000 (200, 400, 800, ... 12800,
    // 20000), so a short command is noticed almost at once while a long one costs few wake-ups.
    for (int pause_us = 200;; pause_us = std::min(pause_us * 2, 20000)) {
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(-pid, SIGKILL);
            // The killed child is still waited for, this time blocking, so that no zombie stays
            // behind over a long series of runs.
            waitpid(pid, &status, 0);
            return -SIGKILL;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(pause_us));
    }
    // An exit with status 3 gives 3 and a death by signal 11 gives -11, so the sign alone tells
    // the two apart.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

// ====== The installation and the texts ======

installation make_installation(const fs::path &real, const fs::path &root, const fs::path &tester,
                               bool sanitize) {
    installation inst{fs::absolute(root), fs::absolute(tester), sanitize};
    // The tree is always built from nothing, which also empties the object cache. `root` must
    // therefore not name a directory whose contents are still needed.
    fs::remove_all(inst.root);
    fs::create_directories(inst.root / "bin");
    // Link targets are made absolute because a relative target would be resolved from the folder
    // of the link, not from the tester's working directory.
    for (const char *tool : {"ulc", "ulcb", "default.pdl"})
        fs::create_symlink(fs::absolute(real / "bin" / tool), inst.root / "bin" / tool);
    fs::create_directory_symlink(fs::absolute(real / "run3"), inst.root / "run3");
    // The library is copied and not linked, because `sync_tree` rewrites and deletes files in it;
    // through a link those changes would hit the real library.
    fs::copy(real / "library", inst.root / "library", fs::copy_options::recursive);
    std::string strict =
            "gcc -std=gnu17 -fwrapv -Wall -Werror=implicit-function-declaration "
            "-Werror=incompatible-pointer-types -Werror=int-conversion -Werror=implicit-int";
    std::string linker = "cc";
    // With the sanitizers on, undefined behaviour ends the program instead of only printing a
    // message, so it shows in the program's status. Integer division by zero is left out of the
    // checks. The linker needs the same `-fsanitize` flags, or the sanitizers' runtime would not
    // be linked in.
    if (sanitize) {
        strict += " -fsanitize=address,undefined -fno-sanitize-recover=undefined "
                  "-fno-sanitize=integer-divide-by-zero -fno-omit-frame-pointer";
        linker = "gcc -fsanitize=address,undefined";
    }
    write_file(inst.root / "bin" / "quorv", "compiler : " + inst.tester.string() + " --cc " + strict +
                                                    "\nlinker : " + linker + "\nmake : make\nansi\n");
    fs::create_directories(inst.root / "cache");
    return inst;
}

// Decides by the first component of the path, so everything below "prog.p/" counts as generated.
// The size test demands something before the suffix: "prog.op" passes, a bare ".p" does not.
// "prog.pdl" does not match either, as the suffix must end the name.
static bool generated(const fs::path &relative) {
    std::string first = relative.begin()->string();
    for (const char *suffix : {".p", ".op", ".pdb"})
        if (first.size() > std::strlen(suffix) && first.ends_with(suffix)) return true;
    return false;
}

// Files the tools leave in a program folder, which are not texts of the program.
static bool left_by_tools(const std::string &name) {
    static const std::set<std::string> names{"ulcb.inp", "ulc.err", "eiffel.err", "eansi.h", "quorv",
                                             "ulc.out", "ulc.stderr", "build.out", "build.stderr",
                                             "program.out"};
    return names.count(name) != 0 || name.rfind(".ulcb-link", 0) == 0;
}

// The time is set after the write, since writing stamps the file with the current time. Both the
// access and the modification time become `clock`, in whole seconds.
static void put_text(const fs::path &path, const std::string &text, long clock) {
    write_file(path, text);
    timespec times[2] = {{clock, 0}, {clock, 0}};
    utimensat(AT_FDCWD, path.c_str(), times, 0);
}

// Makes one directory agree with the part of the texts under `prefix`. With an empty prefix the
// "library/" texts are passed over, because they belong to the second call that `write_texts`
// makes. `touched` holds full keys, so a library file is named there with its "library/" prefix,
// though it is written without it.
static void sync_tree(const texts &t, const std::string &prefix, const fs::path &directory, long clock,
                      bool program_folder, const std::vector<std::string> &touched) {
    std::set<std::string> wanted;
    for (const auto &[path, text] : t) {
        if (path.rfind(prefix, 0) != 0) continue;
        if (!prefix.empty() || path.rfind("library/", 0) != 0) {
            std::string relative = path.substr(prefix.size());
            wanted.insert(relative);
            fs::path target = directory / relative;
            bool touch = std::find(touched.begin(), touched.end(), path) != touched.end();
            // An unchanged file is not rewritten, because that would give it a new time and make
            // it look edited. Being listed in `touched` overrides this on purpose.
            if (touch || !fs::exists(target) || file_text(target) != text) put_text(target, text, clock);
        }
    }
    if (!fs::exists(directory)) return;
    // Stale files are collected first and removed after the walk, because it is unspecified
    // whether a directory iterator notices removals made while it runs.
    std::vector<fs::path> stale;
    for (auto it = fs::recursive_directory_iterator(directory); it != fs::recursive_directory_iterator(); ++it) {
        fs::path relative = fs::relative(it->path(), directory);
        if (program_folder && generated(relative)) {
            // Stops the iterator from descending, so nothing inside a generated folder is examined
            // or deleted. This must happen before the iterator is advanced.
            it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file() || wanted.count(relative.string())) continue;
        // Files without an extension are spared too, which covers the built program itself:
        // `run_program` starts it as "./" plus the program's name. No such exception holds for the
        // library, so the texts must carry the whole library; a library file they lack is deleted.
        if (program_folder && (left_by_tools(relative.string()) || !relative.has_extension())) continue;
        stale.push_back(it->path());
    }
    for (const fs::path &p : stale) fs::remove(p);
}

void write_texts(const texts &t, const fs::path &folder, const installation &inst, long clock,
                 const std::vector<std::string> &touched) {
    fs::create_directories(folder);
    sync_tree(t, "", folder, clock, true, touched);
    sync_tree(t, "library/", inst.root / "library", clock, false, touched);
}

// ====== One run ======

run run_program(const fs::path &folder, const std::string &program, bool optimised, const installation &inst,
                int seconds) {
    run r;
    std::map<std::string, std::string> env{{"KESTAVIN", inst.root.string() + "/"}};
    // A report from an earlier run in the same folder would otherwise be read as the report of
    // this one whenever this run writes none. The same goes for "eiffel.err" further down, before
    // the program starts.
    fs::remove(folder / "ulc.err");
    std::vector<std::string> ulc{(inst.root / "bin" / "ulc").string()};
    if (optimised) ulc.push_back("-o");
    ulc.push_back(program);
    r.ulc_status = run_command(ulc, folder, "ulc.out", "ulc.stderr", seconds, env);
    r.ulc_err = file_text(folder / "ulc.err");
    r.ulc_stderr = file_text(folder / "ulc.stderr");
    // The C files are gathered before the status is tested, so a failed `ulc` run still records
    // what its folder holds. For a program "prog" that folder is "prog.p", or "prog.op" for the
    // optimised form.
    fs::path cluster = folder / (program + (optimised ? ".op" : ".p"));
    if (fs::exists(cluster))
        for (const auto &entry : fs::directory_iterator(cluster)) {
            std::string name = entry.path().filename().string();
            // The build step's batch files ("B<n>.c", which include generated files) are its own.
            static const std::regex batch(R"(B[0-9]+\.c)");
            if ((name.ends_with(".c") || name.ends_with(".h")) && !std::regex_match(name, batch))
                r.c_files[name] = file_text(entry.path());
        }
    // From here on each stage runs only if the one before succeeded. The fields of stages not
    // reached keep their defaults, false and -1, and `compare_runs` tells from them how far a run
    // came.
    if (r.ulc_status != 0 || !fs::exists(folder / "ulcb.inp")) return r;
    r.built = true;
    // The build gets four times the time allowed to the other stages. It needs "KESTAVIN" in its
    // environment, as `cache_compile` looks there for the cache.
    r.build_status = run_command({(inst.root / "bin" / "ulcb").string(), "-j", "2"}, folder, "build.out",
                                 "build.stderr", seconds * 4, env);
    r.build_stderr = file_text(folder / "build.stderr");
    if (r.build_status != 0) return r;
    r.ran = true;
    fs::remove(folder / "eiffel.err");
    std::map<std::string, std::string> program_env;
    // Leak reports are turned off so that memory still held at exit does not change the program's
    // status or output. Other errors found by the sanitizer still do.
    if (inst.sanitize) program_env["ASAN_OPTIONS"] = "detect_leaks=0";
    r.program_status = run_command({"./" + program}, folder, "program.out", "program.out", seconds, program_env);
    r.program_output = file_text(folder / "program.out");
    return r;
}

// ====== Comparison ======

static std::string first_difference(const std::string &a, const std::string &b) {
    size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) at++;
    size_t from = at < 60 ? 0 : at - 60;
    return "incremental: ..." + a.substr(from, 160) + "\nclean:       ..." + b.substr(from, 160);
}

// A report's entries: each from a line that begins with "Error", "Validity error" or "Warning"
// (or a pass's heading) to the next, blank lines dropped.
std::vector<std::string> entries(const std::string &report) {
    std::vector<std::string> out;
    std::istringstream in(report);
    for (std::string line; std::getline(in, line);) {
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        // The first line that is not blank opens an entry whatever it says; without the
        // `out.empty()` test, `out.back()` below would be used on an empty vector.
        if (out.empty() || line.rfind("Error", 0) == 0 || line.rfind("Validity error", 0) == 0 ||
            line.rfind("Warning", 0) == 0 || line.rfind("---------", 0) == 0)
            out.push_back("");
        out.back() += line + "\n";
    }
    return out;
}

// The same errors in the same order; of the warnings, the incremental run may leave out those of
// classes it did not parse again, and pass headings go with what they head.
std::string compare_reports(const std::string &incremental, const std::string &clean) {
    // Whatever is neither a warning nor a heading counts as an error, including an opening line of
    // unknown form. Joining the entries makes both their order and their text matter.
    auto errors = [](const std::vector<std::string> &es) {
        std::string out;
        for (const std::string &e : es)
            if (e.rfind("Warning", 0) != 0 && e.rfind("---------", 0) != 0) out += e;
        return out;
    };
    std::vector<std::string> a = entries(incremental), b = entries(clean);
    if (errors(a) != errors(b)) return first_difference(errors(a), errors(b));
    // A multiset, with one copy erased for each match, makes repetitions count: two equal warnings
    // in the incremental run need two in the clean one. Warnings left in the set at the end are
    // those the incremental run omitted, and are accepted.
    std::multiset<std::string> warnings(b.begin(), b.end());
    for (const std::string &e : a) {
        if (e.rfind("Warning", 0) != 0) continue;
        auto at = warnings.find(e);
        if (at == warnings.end()) return "a warning only in the incremental run:\n" + e;
        warnings.erase(at);
    }
    return "";
}

// Stops at the first stage whose difference would make the later ones meaningless, but collects
// findings that can stand side by side. A differing report does not prevent the C texts from being
// compared, and differing C texts do not prevent the output from being compared.
std::vector<divergence> compare_runs(const run &incremental, const run &clean) {
    std::vector<divergence> found;
    const run &i = incremental, &c = clean;
    if (i.ulc_status != c.ulc_status) {
        found.push_back({"ulc status", std::to_string(i.ulc_status) + " against " + std::to_string(c.ulc_status) +
                                               "\n" + i.ulc_stderr + "\n--- clean:\n" + c.ulc_stderr});
        return found;
    }
    std::string report = compare_reports(i.ulc_err, c.ulc_err);
    if (report.empty()) report = compare_reports(i.ulc_stderr, c.ulc_stderr);
    if (!report.empty()) found.push_back({"report", report});
    if (i.ulc_status != 0) return found;
    std::string c_text = compare_c_texts(i.c_files, c.c_files);
    if (!c_text.empty()) found.push_back({"C text", c_text});
    if (i.built != c.built || i.build_status != c.build_status) {
        found.push_back({"build", "ulcb " + std::to_string(i.build_status) + " against " +
                                          std::to_string(c.build_status) + "\n" + i.build_stderr.substr(0, 2000) +
                                          "\n--- clean:\n" + c.build_stderr.substr(0, 2000)});
        return found;
    }
    // Testing `i.ran` is enough. A run reaches this stage exactly when it was built with status 0,
    // and both of those fields were found equal just above, so the clean run got here too.
    if (i.ran && (i.program_status != c.program_status || i.program_output != c.program_output))
        found.push_back({"output", "status " + std::to_string(i.program_status) + " against " +
                                           std::to_string(c.program_status) + "\n" +
                                           first_difference(i.program_output, c.program_output)});
    return found;
}

// ====== C texts up to a renaming ======

namespace {

// The kinds of identifiers whose number part may be renamed, by prefix: names built from name
// codes (routines, attributes, selectors, routine descriptors), from class codes (the files and
// their headers' guards) and from literal numbers; "#" stands for an integer constant, which may
// be a class or type number.
const std::set<std::string> renamed_prefixes{"E",  "VE", "ECR", "EA",  "FE", "ELS", "ELSP", "EPRE",
                                             "EPOE", "ST", "RST", "EDCR", "C", "H", "S",  "_E_HFILE"};

// Gives the name of the map in which a prefix's numbers are paired. The four class prefixes share
// one map, so if C12 becomes C15, then H12 must become H15. Other prefixes are independent: E12
// may become E15 while EA12 becomes EA20.
std::string name_space(const std::string &prefix) {
    if (prefix.empty()) return "#";
    if (prefix == "C" || prefix == "H" || prefix == "S" || prefix == "_E_HFILE") return "class";
    return prefix;
}

struct token {
    std::string text;
    // For a renamable token this names the map in `renaming` that its number belongs to.
    std::string space;  // empty: must be equal
    std::string number;
};

// Splits a line into words, numbers, string literals and single characters, and drops white space,
// so that spacing outside literals never makes two lines differ.
std::vector<token> tokens(const std::string &line) {
    std::vector<token> out;
    size_t i = 0;
    while (i < line.size()) {
        char ch = line[i];
        size_t start = i;
        if (std::isalpha(static_cast<unsigned char>(ch)) || ch == '_') {
            while (i < line.size() && (std::isalnum(static_cast<unsigned char>(line[i])) || line[i] == '_')) i++;
            std::string word = line.substr(start, i - start);
            // Cuts the trailing digits off a word: "ECR40" becomes prefix "ECR" and number "40". A
            // word without trailing digits, or with a prefix not in the set, must agree exactly;
            // "x12" is never renamed.
            size_t digits = word.size();
            while (digits > 0 && std::isdigit(static_cast<unsigned char>(word[digits - 1]))) digits--;
            std::string prefix = word.substr(0, digits);
            if (digits < word.size() && renamed_prefixes.count(prefix))
                out.push_back({word, name_space(prefix), word.substr(digits)});
            else
                out.push_back({word, "", ""});
        } else if (std::isdigit(static_cast<unsigned char>(ch))) {
            while (i < line.size() && std::isalnum(static_cast<unsigned char>(line[i]))) i++;
            std::string word = line.substr(start, i - start);
            // Only pure digits may be renamed. "0x1F" or "10L" is read as one word with letters in
            // it and must be equal on both sides.
            bool plain = std::all_of(word.begin(), word.end(), [](char c) { return std::isdigit(c); });
            out.push_back({word, plain ? "#" : "", plain ? word : ""});
        } else if (ch == '"') {
            // A backslash skips the character after it, so an escaped quote does not end the
            // literal. That skip can run past the end of the line, which is why `i` is clamped; an
            // unclosed literal simply ends with the line.
            i++;
            while (i < line.size() && line[i] != '"') i += line[i] == '\\' ? 2 : 1;
            i = std::min(i + 1, line.size());
            std::string literal = line.substr(start, i - start);
            // A generated file's name, as an include line gives it: "H63.h".
            static const std::regex file_name(R"("([A-Z])([0-9]+)\.[ch]")");
            std::smatch m;
            if (std::regex_match(literal, m, file_name) && renamed_prefixes.count(m[1].str()))
                out.push_back({literal, "class", m[2].str()});
            else
                out.push_back({literal, "", ""});
        } else {
            i++;
            if (!std::isspace(static_cast<unsigned char>(ch))) out.push_back({std::string(1, ch), "", ""});
        }
    }
    return out;
}

// The token with its number taken out: what must agree.
std::string without_number(const token &t) {
    size_t at = t.text.rfind(t.number);
    return t.text.substr(0, at) + "@" + t.text.substr(at + t.number.size());
}

// A bijection for each kind of number.
struct renaming {
    std::map<std::string, std::map<std::string, std::string>> forward, backward;

    bool fixed = false;  // no new pair may be made

    // Both directions are consulted, so two numbers can never share a partner. After 5 is paired
    // with 7, asking for 5 and 7 again succeeds, while 5 with 8 and 6 with 7 both fail. With
    // `fixed` set, known pairs are still confirmed but unknown ones are refused.
    bool pair(const std::string &space, const std::string &a, const std::string &b) {
        auto &f = forward[space];
        auto &r = backward[space];
        auto fa = f.find(a);
        auto rb = r.find(b);
        if (fa != f.end() || rb != r.end()) return fa != f.end() && fa->second == b && rb != r.end() && rb->second == a;
        if (fixed) return false;
        f[a] = b;
        r[b] = a;
        return true;
    }

    bool match(const std::vector<token> &a, const std::vector<token> &b) {
        if (a.size() != b.size()) return false;
        // Works on a copy and takes it over only when the whole line agrees. A line that fails at
        // its last token thus leaves no pairs behind that would mislead later attempts.
        renaming trial = *this;
        for (size_t k = 0; k < a.size(); k++) {
            // An integer constant the same on both sides is taken as it is.
            if (a[k].text == b[k].text && (a[k].space.empty() || a[k].space == "#")) continue;
            if (a[k].space.empty() || a[k].space != b[k].space) {
                if (a[k].text != b[k].text) return false;
                continue;
            }
            // An integer constant that is a class number follows the classes' renaming.
            if (a[k].space == "#") {
                auto f = trial.forward["class"].find(a[k].number);
                // No pair is recorded under "#" here. If class 12 became 15, the constant 12 may
                // stand against 15 while the "#" map stays free to pair 12 with something else on
                // another line.
                if (f != trial.forward["class"].end() && f->second == b[k].number) continue;
            }
            std::string pa = without_number(a[k]), pb = without_number(b[k]);
            if (pa != pb || !trial.pair(a[k].space, a[k].number, b[k].number)) return false;
        }
        *this = std::move(trial);
        return true;
    }
};

std::vector<std::string> lines_of(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A line with each renamable number masked: lines that may correspond have the same key.
std::string masked(const std::vector<token> &ts) {
    std::string key;
    for (const token &t : ts) {
        key += t.space.empty() ? t.text : without_number(t) + t.space;
        key += ' ';
    }
    return key;
}

// The pairs of a longest common subsequence of the two key sequences, in order; none when the
// table would be too large.
std::vector<std::pair<size_t, size_t>> aligned(const std::vector<std::string> &ka, const std::vector<std::string> &kb) {
    // Equal lines at both ends are paired directly, which shrinks the table to the stretch that
    // differs. For keys A B C against A C, `head` and `tail` are both 1, the table has no inner
    // cells, and the pairs are (0,0) and (2,1).
    size_t n = ka.size(), m = kb.size(), head = 0, tail = 0;
    while (head < n && head < m && ka[head] == kb[head]) head++;
    while (tail < n - head && tail < m - head && ka[n - 1 - tail] == kb[m - 1 - tail]) tail++;
    std::vector<std::pair<size_t, size_t>> pairs;
    for (size_t k = 0; k < head; k++) pairs.push_back({k, k});
    size_t rn = n - head - tail, rm = m - head - tail;
    // The limit also keeps the 16-bit cells from overflowing: a common subsequence is no longer
    // than the shorter side, which is at most 5000 when the product is at most 25,000,000. Above
    // the limit only the middle goes unpaired; the pairs from both ends are still returned.
    if (rn * rm <= 25'000'000) {
        std::vector<uint16_t> table((rn + 1) * (rm + 1));
        auto at = [&](size_t i, size_t j) -> uint16_t & { return table[i * (rm + 1) + j]; };
        // Filled from the end, so each cell holds the longest common length of the two remaining
        // stretches. The walk that follows can then go forward and yield the pairs in ascending
        // order, as the callers expect.
        for (size_t i = rn; i-- > 0;)
            for (size_t j = rm; j-- > 0;)
                at(i, j) = ka[head + i] == kb[head + j] ? at(i + 1, j + 1) + 1 : std::max(at(i + 1, j), at(i, j + 1));
        for (size_t i = 0, j = 0; i < rn && j < rm;) {
            if (ka[head + i] == kb[head + j]) pairs.push_back({head + i++, head + j++});
            else if (at(i + 1, j) >= at(i, j + 1)) i++;
            else j++;
        }
    }
    for (size_t k = tail; k > 0; k--) pairs.push_back({n - k, m - k});
    return pairs;
}

// The lines agree but for the renaming: lines are aligned by their text with every renamable
// number masked, so that lines whose order follows the numbers (declarations sorted by name
// code) may come in another order. The renaming is learnt from the lines whose masked text is
// unique in both files first, then from the other aligned lines; the lines left over are paired
// within groups of the same masked text.
std::string compare_file(const std::string &name, const std::string &a, const std::string &b, renaming &names) {
    std::vector<std::string> la = lines_of(a), lb = lines_of(b);
    std::vector<std::vector<token>> ta, tb;
    std::vector<std::string> ka, kb;
    // The tokens are kept beside the keys under the same index, because the keys decide which
    // lines may correspond while `match` needs the tokens themselves.
    for (auto &l : la) ka.push_back(masked(ta.emplace_back(tokens(l))));
    for (auto &l : lb) kb.push_back(masked(tb.emplace_back(tokens(l))));
    std::map<std::string, int> count_a, count_b;
    for (auto &k : ka) count_a[k]++;
    for (auto &k : kb) count_b[k]++;
    // After these two loops each key occurs equally often on both sides. The files then have the
    // same number of lines, and the groups formed below have the same size on both sides.
    for (const auto &[key, n] : count_a)
        if (count_b[key] != n) {
            size_t at = std::find(ka.begin(), ka.end(), key) - ka.begin();
            return name + ": line only in the incremental run (or not as often): " + la[at];
        }
    for (const auto &[key, n] : count_b)
        if (count_a[key] != n) {
            size_t at = std::find(kb.begin(), kb.end(), key) - kb.begin();
            return name + ": line only in the clean build (or not as often): " + lb[at];
        }
    std::vector<bool> done_a(la.size()), done_b(lb.size());
    std::vector<std::pair<size_t, size_t>> pairs = aligned(ka, kb);
    // In round 0 a failed match is final, because a line whose key is unique has no other possible
    // partner. In round 1 a failure only leaves the line open for the groups, where another line
    // with the same key may fit.
    for (int round = 0; round < 2; round++)
        for (auto [x, y] : pairs) {
            if (done_a[x] || (round == 0 && count_a[ka[x]] != 1)) continue;
            if (names.match(ta[x], tb[y])) done_a[x] = done_b[y] = true;
            else if (round == 0) return name + ": no consistent renaming for the line: " + la[x];
        }
    // Also takes lines with a unique key that the alignment skipped because they moved; they form
    // groups of one.
    std::map<std::string, std::vector<size_t>> ga, gb;
    for (size_t k = 0; k < la.size(); k++)
        if (!done_a[k]) ga[ka[k]].push_back(k);
    for (size_t k = 0; k < lb.size(); k++)
        if (!done_b[k]) gb[kb[k]].push_back(k);
    for (auto &[key, as] : ga) {
        std::vector<size_t> &bs = gb[key];
        std::vector<bool> used(bs.size()), done(as.size());
        // A partner of the same text first, then one the renaming found so far agrees with, then
        // any that agrees.
        for (int way = 0; way < 3; way++)
            for (size_t i = 0; i < as.size(); i++) {
                if (done[i]) continue;
                // Way 1 accepts only partners that need no new pair, so what is already known
                // settles as many lines as it can before way 2 may guess at new pairs. The flag is
                // cleared after each line, since `names` outlives this call and goes on to the
                // next file.
                names.fixed = way == 1;
                for (size_t y = 0; y < bs.size() && !done[i]; y++) {
                    if (used[y]) continue;
                    bool agrees = (way != 0 || la[as[i]] == lb[bs[y]]) && names.match(ta[as[i]], tb[bs[y]]);
                    if (agrees) used[y] = done[i] = true;
                }
                names.fixed = false;
                if (way == 2 && !done[i]) return name + ": no consistent renaming for the line: " + la[as[i]];
            }
    }
    return "";
}

// The class whose descriptor a file "C<n>.c" defines, which names its "H<n>.h" and "S<n>.c".
std::string class_of(const std::string &text) {
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("ECDESC", 0) == 0) {
            size_t at = line.find("ECD_");
            if (at != std::string::npos) return line.substr(at);
        }
    return "";
}

// Accepts "C12.c" for letter C and suffix ".c" and sets `number` to "12"; "C.c" and "C1x.c" are
// refused. `number` may be overwritten even when the result is false, so it may be read only after
// a true one.
bool numbered(const std::string &name, char letter, const char *suffix, std::string &number) {
    if (name.size() < 3 || name[0] != letter || !name.ends_with(suffix)) return false;
    number = name.substr(1, name.size() - 1 - std::strlen(suffix));
    return !number.empty() && std::all_of(number.begin(), number.end(), [](char c) { return std::isdigit(c); });
}

}  // namespace

std::string compare_c_texts(const std::map<std::string, std::string> &a, const std::map<std::string, std::string> &b) {
    renaming names;
    // Class files paired by the class they describe.
    std::map<std::string, std::string> code_a, code_b;  // class -> number
    for (auto [side, files] : {std::pair{&code_a, &a}, std::pair{&code_b, &b}})
        for (const auto &[name, text] : *files) {
            std::string number;
            if (numbered(name, 'C', ".c", number)) (*side)[class_of(text)] = number;
        }
    for (const auto &[cls, number] : code_a) {
        auto other = code_b.find(cls);
        if (other == code_b.end()) return "class file C" + number + ".c (" + cls + ") only in the incremental run";
        // The class numbers are paired before any text is compared. This decides which files
        // belong together and lets `match` recognise class numbers among the integer constants
        // from the first line on.
        if (!names.pair("class", number, other->second)) return "class numbers do not pair: " + cls;
    }
    for (const auto &[cls, number] : code_b)
        if (!code_a.count(cls)) return "class file C" + number + ".c (" + cls + ") only in the clean build";
    // Translates a file name of run a into its name in run b: with class 12 paired to 15, "H12.h"
    // becomes "H15.h". An empty result means the number belongs to no known class; a name without
    // such a number is returned unchanged.
    auto counterpart = [&](const std::string &name) -> std::string {
        std::string number;
        for (auto [letter, suffix] : {std::pair{'C', ".c"}, std::pair{'H', ".h"}, std::pair{'S', ".c"}})
            if (numbered(name, letter, suffix, number)) {
                auto f = names.forward["class"].find(number);
                return f == names.forward["class"].end() ? "" : std::string(1, letter) + f->second + suffix;
            }
        return name;
    };
    // Records the names in b that found a partner, so that the last loop can report the files only
    // b has.
    std::set<std::string> seen;
    // The class files first, whose declarations fix most of the renaming, then the system's.
    std::vector<std::string> order;
    for (const auto &[name, text] : a)
        if (counterpart(name) != name || name[0] == 'C') order.push_back(name);
    for (const auto &[name, text] : a)
        if (std::find(order.begin(), order.end(), name) == order.end()) order.push_back(name);
    for (const std::string &name : order) {
        std::string other = counterpart(name);
        auto in_b = b.find(other);
        if (other.empty() || in_b == b.end()) return name + " only in the incremental run";
        seen.insert(other);
        std::string d = compare_file(name, a.at(name), in_b->second, names);
        if (!d.empty()) return d;
    }
    for (const auto &[name, text] : b)
        if (!seen.count(name)) return name + " only in the clean build";
    return "";
}

// ====== The object cache ======

namespace {

// The closing step with 0xff marks the end of each text, so that hashing "ab" then "c" differs
// from hashing "a" then "bc". The order of the calls matters, as each goes on from the previous
// value.
uint64_t hash_text(uint64_t h, const std::string &text) {
    for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
    return (h ^ 0xff) * 1099511628211ull;
}

// The file and the headers it includes with quotes, found beside it, each once.
void add_includes(const fs::path &file, std::set<fs::path> &seen, uint64_t &h) {
    // Besides hashing each file once, this ends the recursion when headers include each other in a
    // circle.
    if (!seen.insert(file).second) return;
    std::string text = file_text(file);
    // Only the file's name enters the hash, not its folder, so the same text compiled in a fresh
    // folder can find the object made in another.
    h = hash_text(hash_text(h, file.filename().string()), text);
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("#include", 0) != 0) continue;
        size_t open = line.find('"');
        if (open == std::string::npos) continue;
        size_t close = line.find('"', open + 1);
        fs::path header = file.parent_path() / line.substr(open + 1, close - open - 1);
        // A header that is not found beside the including file is passed over without an error and
        // does not influence the key.
        if (fs::exists(header)) add_includes(header, seen, h);
    }
}

}  // namespace

// Splits the arguments into the source, the object and the rest. Only the rest is hashed as the
// command, so the object's path does not affect the key, while "-MF" and its file name stay in the
// rest and do.
int cache_compile(const std::vector<std::string> &args) {
    std::vector<std::string> compiler;
    std::string source, object, dependencies;
    for (size_t k = 0; k < args.size(); k++) {
        if (args[k] == "-c" && k + 1 < args.size()) source = args[++k];
        else if (args[k] == "-o" && k + 1 < args.size()) object = args[++k];
        else compiler.push_back(args[k]);
        if (args[k] == "-MF" && k + 1 < args.size()) dependencies = args[k + 1];
    }
    std::vector<std::string> command = compiler;
    command.insert(command.end(), {"-c", source, "-o", object});
    const char *kestavin = getenv("KESTAVIN");
    if (source.empty() || object.empty() || !kestavin) return run_command(command, ".", "", "", 600) ? 1 : 0;
    uint64_t h = 14695981039346656037ull;
    for (const std::string &a : compiler) h = hash_text(h, a);
    std::set<fs::path> seen;
    add_includes(source, seen, h);
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.o", static_cast<unsigned long long>(h));
    // The object and the dependency file that the compile writes beside it, if it is asked for.
    fs::path cached = fs::path(kestavin) / "cache" / name, cached_dependencies = cached;
    cached_dependencies.replace_extension(".d");
    // Two error codes are needed, since a successful second copy would clear the failure of the
    // first if they shared one. If either copy fails, the code falls through to a real compile.
    std::error_code ec, ec2;
    if (fs::exists(cached) && (dependencies.empty() || fs::exists(cached_dependencies))) {
        fs::copy_file(cached, object, fs::copy_options::overwrite_existing, ec);
        if (!dependencies.empty())
            fs::copy_file(cached_dependencies, dependencies, fs::copy_options::overwrite_existing, ec2);
        if (!ec && !ec2) return 0;
    }
    pid_t pid;
    std::vector<char *> argv;
    for (const std::string &a : command) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    // The compiler inherits the tester's output streams here, unlike under `run_command`, so its
    // messages reach the build's own output.
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return 127;
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return 1;
    // The copy goes to a name made unique by the process id and is then renamed into place,
    // because `ulcb` is started with "-j 2" and two compiles may store the same object at once. A
    // reader thus sees a whole file or none. Errors are ignored, as the compile itself has already
    // succeeded.
    auto keep = [](const fs::path &from, const fs::path &to) {
        std::error_code e;
        fs::path temporary = to;
        temporary += "." + std::to_string(getpid());
        fs::copy_file(from, temporary, fs::copy_options::overwrite_existing, e);
        if (!e) fs::rename(temporary, to, e);
    };
    // The dependencies first: an object in the cache has them there.
    if (!dependencies.empty()) keep(dependencies, cached_dependencies);
    keep(object, cached);
    return 0;
}

}  // namespace differential
