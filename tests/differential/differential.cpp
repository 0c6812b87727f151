// The differential tester: sequences of edits to the test programs and the class library, each
// step compiled incrementally in one folder and cleanly in a fresh one, the two runs compared
// (harness.h says what must agree). Every sequence is fixed by the seed and its number, so a
// divergence is replayed by the command line printed with it; its reproducer directory holds
// the steps and the texts each step changed.
//
// Usage: differential --kestavin TREE --programs DIR --work DIR [--steps N] [--seed S]
//                     [--first K] [--sequences M] [--length L] [--only PROGRAM] [--form debug|optimised]
//                     [--known FILE] [--sanitize]
//        differential --cc COMPILER OPTIONS... (the object cache, as the "quorv" names it)
// Exits with 0 when every divergence found is listed in the file of --known, 1 otherwise.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>

#include "edits.h"
#include "harness.h"

using namespace differential;

namespace {

struct options {
    fs::path kestavin, programs, work, known;
    long steps = 100, length = 10;
    uint64_t seed = 1;
    long first = 0, sequences = -1;
    std::string only, form;
    bool sanitize = false;
};

struct program {
    std::string name;
    texts t;  // the folder's files and the library's
};

std::vector<program> load_programs(const options &o, const texts &library) {
    std::vector<program> out;
    std::set<fs::path> folders;
    for (const auto &entry : fs::directory_iterator(o.programs))
        if (entry.is_directory() && fs::exists(entry.path() / "expected.out") &&
            !fs::exists(entry.path() / "memory.limit"))
            folders.insert(entry.path());
    for (const fs::path &folder : folders) {
        std::string name = folder.filename().string();
        if (!o.only.empty() && name != o.only) continue;
        program p{name, library};
        for (const auto &entry : fs::directory_iterator(folder)) {
            std::string file = entry.path().filename().string();
            if (entry.is_regular_file() && file.rfind("expected.", 0) != 0) p.t[file] = file_text(entry.path());
        }
        out.push_back(std::move(p));
    }
    return out;
}

struct found {
    std::string key;  // program, form, the last edit's kind and the divergence's kind
    std::string replay, reproducer;
};

std::string replay_line(const options &o, uint64_t sequence, const std::string &name, const std::string &form) {
    return "differential --kestavin " + o.kestavin.string() + " --programs " + o.programs.string() +
           " --work /tmp/differential-replay --seed " + std::to_string(o.seed) + " --first " +
           std::to_string(sequence) + " --sequences 1 --only " + name + " --form " + form;
}

// The texts that differ from the step before, and those removed.
void save_step(const fs::path &dir, const texts &before, const texts &after) {
    fs::create_directories(dir);
    std::string removed;
    for (const auto &[path, text] : after) {
        auto b = before.find(path);
        if (b == before.end() || b->second != text) write_file(dir / path, text);
    }
    for (const auto &[path, text] : before)
        if (!after.count(path)) removed += path + "\n";
    if (!removed.empty()) write_file(dir / "removed.list", removed);
}

}  // namespace

int main(int argc, char **argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args[0] == "--cc") return cache_compile({args.begin() + 1, args.end()});
    options o;
    for (size_t k = 0; k + 1 < args.size() || (k < args.size() && args[k] == "--sanitize"); k++) {
        const std::string &a = args[k];
        if (a == "--sanitize") { o.sanitize = true; continue; }
        const std::string &v = args[++k];
        if (a == "--kestavin") o.kestavin = v;
        else if (a == "--programs") o.programs = v;
        else if (a == "--work") o.work = v;
        else if (a == "--known") o.known = v;
        else if (a == "--steps") o.steps = std::stol(v);
        else if (a == "--length") o.length = std::stol(v);
        else if (a == "--seed") o.seed = std::stoull(v);
        else if (a == "--first") o.first = std::stol(v);
        else if (a == "--sequences") o.sequences = std::stol(v);
        else if (a == "--only") o.only = v;
        else if (a == "--form") o.form = v;
        else {
            std::cerr << "differential: unknown option " << a << "\n";
            return 2;
        }
    }
    if (o.kestavin.empty() || o.programs.empty() || o.work.empty()) {
        std::cerr << "usage: differential --kestavin TREE --programs DIR --work DIR [options]\n";
        return 2;
    }
    o.work = fs::absolute(o.work);
    fs::remove_all(o.work);
    fs::create_directories(o.work);
    fs::path self = fs::canonical("/proc/self/exe");
    installation inst = make_installation(o.kestavin, o.work / "kestavin", self, o.sanitize);
    texts library;
    for (auto &[path, text] : read_texts(inst.root / "library")) library["library/" + path] = text;
    std::vector<program> programs = load_programs(o, library);
    if (programs.empty()) {
        std::cerr << "differential: no program\n";
        return 2;
    }
    std::set<std::string> known;
    if (!o.known.empty()) {
        std::ifstream in(o.known);
        for (std::string line; std::getline(in, line);)
            if (!line.empty() && line[0] != '#') known.insert(line);
    }
    const auto &catalogue = edit_catalogue();
    auto started = std::chrono::steady_clock::now();
    long steps = 0, refused = 0, clock = 1'700'000'000;
    std::map<std::string, long> by_kind, steps_by_edit;
    std::vector<found> divergences;
    const fs::path incremental = o.work / "program", held = o.work / "incremental", clean = o.work / "clean";
    for (long sequence = o.first; steps < o.steps && (o.sequences < 0 || sequence < o.first + o.sequences);
         sequence++) {
        std::mt19937_64 random(o.seed * 1000003 + static_cast<uint64_t>(sequence));
        const program &p = programs[random() % programs.size()];
        bool optimised = o.form.empty() ? sequence % 2 == 1 : o.form == "optimised";
        std::string form = optimised ? "optimised" : "debug";
        fs::remove_all(incremental);
        write_texts(library, incremental, inst, clock);  // the library as it stands at the start
        texts t = p.t, valid = p.t;
        std::vector<std::pair<std::string, texts>> history{{"the program as it is", t}};
        write_texts(t, incremental, inst, clock);
        run before = run_program(incremental, p.name, optimised, inst, 60);
        bool last_refused = before.ulc_status != 0;
        for (long step = 1; step <= o.length && steps < o.steps; step++) {
            clock += 2;
            change c{t, {}, ""};
            std::string kind;
            if (last_refused) {
                t = valid;
                kind = "valid text again";
                c.what = kind;
            } else {
                for (int tries = 0; tries < 20 && kind.empty(); tries++) {
                    texts trial = t;
                    change attempt{trial, {}, ""};
                    const edit &e = catalogue[random() % catalogue.size()];
                    if (!e.apply(attempt, random)) continue;
                    t = trial;
                    c.touched = attempt.touched;
                    c.what = attempt.what;
                    kind = e.kind;
                }
                if (kind.empty()) break;
            }
            history.push_back({c.what, t});
            write_texts(t, incremental, inst, clock, c.touched);
            run inc = run_program(incremental, p.name, optimised, inst, 60);
            // The clean build runs at the incremental folder's own path, which reports and
            // generated texts may name; the incremental folder waits beside it meanwhile.
            fs::remove_all(clean);
            fs::rename(incremental, held);
            write_texts(t, incremental, inst, clock);
            run fresh = run_program(incremental, p.name, optimised, inst, 60);
            fs::rename(incremental, clean);
            fs::rename(held, incremental);
            steps++;
            steps_by_edit[kind]++;
            if (steps % 500 == 0) std::cout << steps << " steps, " << divergences.size() << " divergences" << std::endl;
            last_refused = fresh.ulc_status != 0;
            if (last_refused) refused++;
            else valid = t;
            std::vector<divergence> ds = compare_runs(inc, fresh);
            if (ds.empty()) continue;
            const divergence &d = ds.front();
            std::string key = p.name + " " + form + " | " + kind + " | " + d.kind;
            fs::path dir = o.work / "reproducers" /
                           (std::to_string(o.seed) + "-" + std::to_string(sequence) + "-" + std::to_string(step));
            std::ostringstream steps_text;
            steps_text << "program " << p.name << ", " << form << " form\n";
            for (size_t k = 0; k < history.size(); k++) {
                steps_text << "step " << k << ": " << history[k].first << "\n";
                // The first step's library is the installation's: only the program is kept.
                save_step(dir / ("step-" + std::to_string(k)), k == 0 ? library : history[k - 1].second,
                          history[k].second);
            }
            for (const divergence &each : ds) steps_text << "\n" << each.kind << ":\n" << each.detail << "\n";
            write_file(dir / "steps.txt", steps_text.str());
            found f{key, replay_line(o, sequence, p.name, form), dir.string()};
            std::cout << "DIVERGENCE " << key << "\n  replay: " << f.replay << "\n  reproducer: " << f.reproducer
                      << "\n  " << d.detail.substr(0, 400) << std::endl;
            divergences.push_back(f);
            by_kind[d.kind + " after " + kind]++;
            // The incremental folder no longer stands for a sound database: the next sequence.
            break;
        }
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::cout << "\n" << steps << " steps (" << refused << " refused by a clean build), " << divergences.size()
              << " divergences, " << static_cast<long>(seconds) << " s\n";
    for (const auto &[kind, n] : by_kind) std::cout << "  " << n << "  " << kind << "\n";
    std::cout << "steps by edit:\n";
    for (const auto &[kind, n] : steps_by_edit) std::cout << "  " << n << "  " << kind << "\n";
    int status = 0;
    for (const found &f : divergences)
        if (!known.count(f.key)) {
            std::cout << "not known: " << f.key << "\n";
            status = 1;
        }
    return status;
}
