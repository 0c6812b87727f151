#include "compile_plan.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <queue>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include "build_error.h"
#include "dependencies.h"
#include "file_times.h"

namespace {

// Fewer edited files than this are each compiled alone, so that the next edit of one of them
// compiles it alone too. Batches are quicker from about three files on (bench/ulcb_build.cpp,
// 6 jobs: 0.85 of the wall time for 3 to 12 files, 0.52 to 0.67 for 24 to 96), but below two
// files a job they gain a small part of a short build.
size_t batch_from(unsigned jobs) { return std::max<size_t>(8, 2 * static_cast<size_t>(jobs)); }
// A batch holds at most about this many bytes of C: enough that starting the compiler and
// reading the headers is a small part of its time, few enough that an edit of one member,
// which compiles the others again, stays quick.
constexpr off_t batch_bytes = 96 * 1024;
// A file larger than this (a class's file is some kilobytes; the root class of a system of
// thousands of classes sets them all up in one routine) is compiled with options that bound
// the optimiser: points-to analysis, the straight-line vectoriser, dead-store elimination and
// the alias queries of value numbering grow faster than the routine's length.
constexpr off_t large_file = 64 * 1024;
const std::vector<std::string> large_file_options = {"-fno-tree-pta", "-fno-tree-slp-vectorize", "-fno-tree-dse",
                                                     "--param=sccvn-max-alias-queries-per-access=100"};
// The one name that the generated files of the debug form define alike in each, as statics:
// the class's monitoring flags. A batch renames them for each member.
const char *const monitoring_flags[] = {"EFpre", "EFpost", "EFclass", "EFlinv", "EFlvar", "EFdb", "EFchk", "EFtrace"};

bool names_optimisation_level(const std::vector<std::string> &options) {
    for (const std::string &option : options)
        if (option.rfind("-O", 0) == 0) return true;
    return false;
}

void remove_file(const std::string &path) {
    if (unlink(path.c_str()) != 0 && errno != ENOENT)
        throw build_error("cannot remove " + path + ": " + std::strerror(errno));
}

bool exists(const std::string &path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

off_t size_of(const std::string &path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_size : 0;
}

void rename_file(const std::string &from, const std::string &to) {
    if (std::rename(from.c_str(), to.c_str()) != 0)
        throw build_error("cannot rename " + from + " to " + to + ": " + std::strerror(errno));
}

}  // namespace

// What one compile makes: a file alone (name is the file's) or a batch of members.
struct compile_plan::unit {
    std::string name;
    std::vector<std::string> members;  // empty for a file alone
    off_t size = 0;                    // bytes of C
};

// The objects the compiler generates are named in "link.dat" by the cluster directory, "/" and
// a base name without a suffix; the others (link clauses, a user's main) are not made here.
compile_plan::compile_plan(const build_request &request, const build_list &compile, const build_list &link,
                           build_stamp &stamp, std::string stamp_path)
    : cluster(request.cluster), base{compile.program}, optimised(request.optimised), listed(compile.files), stamp(stamp),
      stamp_path(std::move(stamp_path)) {
    base.insert(base.end(), compile.options.begin(), compile.options.end());
    if (request.optimised && !names_optimisation_level(compile.options)) base.push_back("-O2");
    for (auto it = base.rbegin(); it != base.rend(); ++it)
        if (it->rfind("-O", 0) == 0) {
            optimising = *it != "-O0";
            break;
        }
    std::set<std::string> in_list(listed.begin(), listed.end());
    std::string prefix = cluster + "/";
    for (const std::string &file : link.files) {
        if (file.compare(0, prefix.size(), prefix) != 0) continue;
        std::string name = file.substr(prefix.size());
        if (!name.empty() && name.find_first_of("/. \t") == std::string::npos && !in_list.count(name))
            linked.push_back(name);
    }
}

std::string compile_plan::path(const std::string &name, const char *suffix) const {
    return cluster + "/" + name + suffix;
}

void compile_plan::remove_single(const std::string &name) const {
    for (const char *suffix : {".o", ".d"}) remove_file(path(name, suffix));
}

void compile_plan::renew_command() {
    for (const std::vector<std::string> *names : {&listed, &linked})
        for (const std::string &name : *names) remove_single(name);
    while (!stamp.batches.empty()) drop_batch(stamp.batches.size() - 1);
    stamp.compile = command();
    write_stamp(stamp_path, stamp);
}

// A batch goes with its files and with whatever objects its members had before it; the stamp
// that no longer names it is written by the caller.
void compile_plan::drop_batch(size_t index) {
    const batch &b = stamp.batches[index];
    for (const char *suffix : {".o", ".d", ".c"}) remove_file(path(b.name, suffix));
    for (const std::string &member : b.members) remove_single(member);
    stamp.batches.erase(stamp.batches.begin() + static_cast<long>(index));
}

// An object without its dependency file may depend on any header: it is made again.
bool compile_plan::up_to_date(const std::string &name, file_times &times) const {
    struct stat object;
    if (stat(path(name, ".o").c_str(), &object) != 0) return false;
    std::optional<std::vector<std::string>> prerequisites = read_dependencies(path(name, ".d"));
    if (!prerequisites) return false;
    prerequisites->push_back(path(name, ".c"));
    for (const std::string &prerequisite : *prerequisites) {
        std::optional<timespec> t = times.written(prerequisite);
        if (!t || later(*t, object.st_mtim)) return false;
    }
    return true;
}

// The files to compile: those whose text or headers changed (edited), and the other members
// of a batch that one of them belonged to (to make again with them). A batch whose object is
// missing or older than a header goes with all its members edited; so does a batch that names a
// file the lists no longer name.
compile_plan::work_list compile_plan::out_of_date(file_times &times) {
    std::set<std::string> wanted(listed.begin(), listed.end());
    wanted.insert(linked.begin(), linked.end());
    std::set<std::string> edited, remainder, covered;
    bool dropped = false;
    for (size_t i = stamp.batches.size(); i-- > 0;) {
        const batch &b = stamp.batches[i];
        bool known = true;
        for (const std::string &member : b.members) known = known && wanted.count(member) != 0;
        std::optional<timespec> made = times.written(path(b.name, ".o"));
        std::set<std::string> changed;
        for (const std::string &member : b.members) {
            std::optional<timespec> t = times.written(path(member, ".c"));
            if (!t || !made || later(*t, *made)) changed.insert(member);
        }
        if (!known || !made || (changed.empty() && !up_to_date(b.name, times)))
            changed.insert(b.members.begin(), b.members.end());
        if (changed.empty()) {
            covered.insert(b.members.begin(), b.members.end());
            continue;
        }
        for (const std::string &member : b.members)
            if (wanted.count(member)) (changed.count(member) ? edited : remainder).insert(member);
        drop_batch(i);
        dropped = true;
    }
    if (dropped) write_stamp(stamp_path, stamp);
    covered.insert(remainder.begin(), remainder.end());
    for (const std::string &name : listed)
        if (!covered.count(name) && !edited.count(name) && !up_to_date(name, times)) edited.insert(name);
    for (const std::string &name : linked) {
        if (covered.count(name) || edited.count(name) || exists(path(name, ".o"))) continue;
        if (!exists(path(name, ".c")))
            throw build_error("cannot make " + path(name, ".o") + ": there is no " + path(name, ".c"));
        edited.insert(name);
    }
    return {{edited.begin(), edited.end()}, {remainder.begin(), remainder.end()}};
}

// Few edited files are compiled each alone, and the rest of their batches in new batches; many
// (a first build, a change of signature) all go in batches with the rest. The large files are
// always alone. Batches hold about batch_bytes each, at least one per job while there are two
// files for each, and are filled largest file first into the lightest; the largest units are
// compiled first, so that no long compile starts last.
std::vector<compile_plan::unit> compile_plan::units(const work_list &work, unsigned jobs) {
    std::vector<unit> alone, grouped;
    bool batch_edited = work.edited.size() >= batch_from(jobs);
    for (const std::vector<std::string> *names : {&work.edited, &work.remainder})
        for (const std::string &name : *names) {
            unit u{name, {}, size_of(path(name, ".c"))};
            bool batched = (batch_edited || names == &work.remainder) && u.size <= large_file;
            (batched ? grouped : alone).push_back(std::move(u));
        }
    std::sort(grouped.begin(), grouped.end(), [](const unit &a, const unit &b) { return a.size > b.size; });
    off_t total = 0;
    for (const unit &u : grouped) total += u.size;
    size_t count = std::max(static_cast<size_t>((total + batch_bytes - 1) / batch_bytes),
                            std::min(static_cast<size_t>(jobs), grouped.size() / 2));
    count = std::min(count, grouped.size() / 2);
    if (count > 0) {
        int number = 0;
        for (const batch &b : stamp.batches) number = std::max(number, std::atoi(b.name.c_str() + 1));
        std::vector<unit> batches(count);
        using load = std::pair<off_t, size_t>;
        std::priority_queue<load, std::vector<load>, std::greater<load>> lightest;
        for (size_t i = 0; i < count; i++) {
            batches[i].name = std::string("B").append(std::to_string(++number));
            lightest.push({0, i});
        }
        for (const unit &u : grouped) {
            auto [bytes, i] = lightest.top();
            lightest.pop();
            batches[i].members.push_back(u.name);
            batches[i].size += u.size;
            lightest.push({bytes + u.size, i});
        }
        for (unit &b : batches) {
            std::sort(b.members.begin(), b.members.end());
            alone.push_back(std::move(b));
        }
    } else {
        alone.insert(alone.end(), grouped.begin(), grouped.end());
    }
    std::stable_sort(alone.begin(), alone.end(), [](const unit &a, const unit &b) { return a.size > b.size; });
    return alone;
}

::command compile_plan::compile_command(const unit &u) const {
    ::command c = base;
    if (optimising && u.members.empty() && u.size > large_file)
        c.insert(c.end(), large_file_options.begin(), large_file_options.end());
    c.insert(c.end(), {"-c", path(u.name, ".c"), "-o", path(u.name, ".o.tmp"), "-MMD", "-MF", path(u.name, ".d.tmp")});
    return c;
}

// The dependency file goes first: an object is trusted only with the dependencies of its own
// compile beside it. A batch is recorded once its object is in place, after the objects its
// members had before are gone.
void compile_plan::install(const unit &u) {
    for (const char *suffix : {".d", ".o"}) rename_file(path(u.name, (std::string(suffix) + ".tmp").c_str()), path(u.name, suffix));
    if (u.members.empty()) return;
    for (const std::string &member : u.members) remove_single(member);
    stamp.batches.push_back({u.name, u.members});
    write_stamp(stamp_path, stamp);
}

void compile_plan::run(unsigned jobs) {
    file_times times;
    std::vector<unit> work = units(out_of_date(times), jobs);
    for (const unit &u : work) {
        if (u.members.empty()) continue;
        std::ofstream text(path(u.name, ".c"), std::ios::binary | std::ios::trunc);
        for (const std::string &member : u.members) {
            if (!optimised)
                for (const char *flag : monitoring_flags) text << "#define " << flag << ' ' << flag << '_' << member << '\n';
            text << "#include \"" << member << ".c\"\n";
            if (!optimised)
                for (const char *flag : monitoring_flags) text << "#undef " << flag << '\n';
        }
        if (!text.flush()) throw build_error("cannot write " + path(u.name, ".c"));
    }
    std::vector<job> compiles;
    for (const unit &u : work) compiles.push_back(compile_job(u));
    run_jobs(std::move(compiles), jobs);
}

// A batch that does not compile (two members that declare a name differently, say) gives way to
// its members compiled alone, so that a batch never fails a build that would succeed without.
job compile_plan::compile_job(const unit &u) {
    job j{compile_command(u), [this, u] { install(u); }, nullptr};
    if (!u.members.empty())
        j.instead = [this, u] {
            for (const char *suffix : {".c", ".o.tmp", ".d.tmp"}) remove_file(path(u.name, suffix));
            std::vector<job> alone;
            for (const std::string &member : u.members)
                alone.push_back(compile_job({member, {}, size_of(path(member, ".c"))}));
            return alone;
        };
    return j;
}

std::vector<std::string> compile_plan::link_objects(const build_list &link) const {
    std::map<std::string, const batch *> batch_of;
    for (const batch &b : stamp.batches)
        for (const std::string &member : b.members) batch_of[member] = &b;
    std::set<const batch *> linked_batches;
    std::vector<std::string> objects;
    std::string prefix = cluster + "/";
    for (const std::string &file : link.files) {
        auto it = file.compare(0, prefix.size(), prefix) == 0 ? batch_of.find(file.substr(prefix.size()))
                                                               : batch_of.end();
        if (it == batch_of.end()) {
            size_t last = file.find_last_of('/');
            bool bare = file.find('.', last == std::string::npos ? 0 : last + 1) == std::string::npos;
            objects.push_back(bare ? file + ".o" : file);
        } else if (linked_batches.insert(it->second).second) {
            objects.push_back(path(it->second->name, ".o"));
        }
    }
    return objects;
}
