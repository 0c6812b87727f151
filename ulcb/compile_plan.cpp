#include "compile_plan.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include "build_error.h"
#include "dependencies.h"
#include "file_times.h"

static bool names_optimisation_level(const std::vector<std::string> &options) {
    for (const std::string &option : options)
        if (option.rfind("-O", 0) == 0) return true;
    return false;
}

// The objects the compiler generates are named in "link.dat" by the cluster directory, "/" and
// a base name without a suffix; the others (link clauses, a user's main) are not made here.
compile_plan::compile_plan(const build_request &request, const build_list &compile, const build_list &link)
    : cluster(request.cluster), base{compile.program}, listed(compile.files) {
    base.insert(base.end(), compile.options.begin(), compile.options.end());
    if (request.optimised && !names_optimisation_level(compile.options)) base.push_back("-O2");
    std::set<std::string> in_list(listed.begin(), listed.end());
    std::string prefix = cluster + "/";
    for (const std::string &file : link.files) {
        if (file.compare(0, prefix.size(), prefix) != 0) continue;
        std::string name = file.substr(prefix.size());
        if (!name.empty() && name.find_first_of("/.") == std::string::npos && !in_list.count(name))
            linked.push_back(name);
    }
}

std::string compile_plan::path(const std::string &name, const char *suffix) const {
    return cluster + "/" + name + suffix;
}

static void remove_file(const std::string &path) {
    if (unlink(path.c_str()) != 0 && errno != ENOENT)
        throw build_error("cannot remove " + path + ": " + std::strerror(errno));
}

static bool exists(const std::string &path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

void compile_plan::remove_objects() const {
    for (const std::vector<std::string> *names : {&listed, &linked})
        for (const std::string &name : *names)
            for (const char *suffix : {".o", ".d"}) remove_file(path(name, suffix));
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

// The dependency file goes first: an object is trusted only with the dependencies of its own
// compile beside it.
void compile_plan::install(const std::string &name) const {
    for (const char *suffix : {".d", ".o"}) {
        std::string target = path(name, suffix), temporary = target + ".tmp";
        if (std::rename(temporary.c_str(), target.c_str()) != 0)
            throw build_error("cannot rename " + temporary + " to " + target + ": " + std::strerror(errno));
    }
}

void compile_plan::run(unsigned jobs) const {
    file_times times;
    std::vector<std::string> names;
    for (const std::string &name : listed)
        if (!up_to_date(name, times)) names.push_back(name);
    for (const std::string &name : linked) {
        if (exists(path(name, ".o"))) continue;
        if (!exists(path(name, ".c")))
            throw build_error("cannot make " + path(name, ".o") + ": there is no " + path(name, ".c"));
        names.push_back(name);
    }
    std::vector<::command> commands;
    for (const std::string &name : names) {
        ::command c = base;
        c.insert(c.end(), {"-c", path(name, ".c"), "-o", path(name, ".o.tmp"), "-MMD", "-MF", path(name, ".d.tmp")});
        commands.push_back(std::move(c));
    }
    run_commands(commands, jobs, [&](size_t i) { install(names[i]); });
}
