// The build in its three steps, each done only where make would do it. "cc.suc" goes first and
// comes back last: a build that fails or is stopped half-way leaves no marker, so the
// compiler's next run lists every file again.
#include "build.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "build_error.h"
#include "command.h"
#include "compile_plan.h"
#include "file_times.h"
#include "stamp.h"

// The file is opened once and its absence told by that open: a compiler run that starts meanwhile
// removes the request, so a look before the open could find a file that the open then misses.
build_request read_build_request(const std::string &path) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) throw build_error("no build request (" + path + "): run the compiler first");
    if (fd < 0) throw build_error("cannot read " + path);
    std::string text;
    char buffer[512];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
    close(fd);
    if (n < 0) throw build_error("cannot read " + path);
    std::istringstream in(text);
    std::string mode, program;
    std::getline(in, mode);
    std::getline(in, program);
    for (std::string *line : {&mode, &program})
        if (!line->empty() && line->back() == '\r') line->pop_back();
    if ((mode != "O" && mode != "N") || program.empty()) throw build_error(path + ": not a build request");
    return {program, program + (mode == "O" ? ".op" : ".p"), mode == "O"};
}

static std::string in_cluster(const build_request &request, const std::string &name) {
    return request.cluster + "/" + name;
}

static bool is_file(const std::string &path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A bare library name ("m") is linked as "-lm"; a path or an option stays as written.
static std::string library_argument(const std::string &name) {
    return name.find_first_of("/.") == std::string::npos && name[0] != '-' ? "-l" + name : name;
}

// The run-time library is named without its suffix, as the compiler writes it.
static std::string runtime_file(const std::string &name) { return is_file(name) ? name : name + ".a"; }

static command make_command(const build_list &block) {
    command c{block.program};
    c.insert(c.end(), block.options.begin(), block.options.end());
    for (const std::string &file : block.files) c.insert(c.end(), {"-f", file});
    return c;
}

static command link_command(const build_list &list, const std::vector<std::string> &objects,
                            const std::string &output) {
    command c{list.program};
    c.insert(c.end(), list.options.begin(), list.options.end());
    c.insert(c.end(), {"-o", output});
    c.insert(c.end(), objects.begin(), objects.end());
    for (const std::string &lib : list.libraries) c.push_back(library_argument(lib));
    if (!list.runtime.empty()) c.push_back(runtime_file(list.runtime));
    // The run-time library needs the C library's mathematics.
    c.push_back("-lm");
    return c;
}

// The inputs of the link whose dates count: the objects, the libraries named by path and the
// run-time library ("-lm" and the like are the system's).
static std::vector<std::string> link_inputs(const build_list &list, const std::vector<std::string> &objects) {
    std::vector<std::string> inputs = objects;
    for (const std::string &lib : list.libraries)
        if (library_argument(lib)[0] != '-') inputs.push_back(lib);
    if (!list.runtime.empty()) inputs.push_back(runtime_file(list.runtime));
    return inputs;
}

// The program is linked again when it is missing, when it was linked otherwise or when an input
// was written after it.
static bool link_needed(const std::string &program, const std::string &command, const std::string &stamped,
                        const std::vector<std::string> &inputs) {
    file_times times;
    if (command != stamped) return true;
    std::optional<timespec> linked = times.written(program);
    if (!linked) return true;
    for (const std::string &input : inputs) {
        std::optional<timespec> t = times.written(input);
        if (!t || later(*t, *linked)) return true;
    }
    return false;
}

// The program is linked in a directory of its own made beside it and then renamed over the
// old one, so a link that fails leaves the working program as it was.
static void link_program(const build_request &request, const build_list &list,
                         const std::vector<std::string> &objects) {
    std::string directory = ".ulcb-link-XXXXXX";
    if (!mkdtemp(directory.data()))
        throw build_error(std::string("cannot make a link directory: ") + std::strerror(errno));
    std::string output = directory + "/" + request.program;
    auto clean_up = [&] {
        unlink(output.c_str());
        rmdir(directory.c_str());
    };
    try {
        run_commands({link_command(list, objects, output)}, 1);
        if (rename(output.c_str(), request.program.c_str()) != 0)
            throw build_error("cannot rename " + output + " to " + request.program + ": " +
                              std::strerror(errno));
    } catch (const build_error &) {
        clean_up();
        throw;
    }
    clean_up();
}

// A file in the program's place is replaced only when it is a program: an executable file in
// the system's format. A class text or a description of that name is left as it is.
static void check_program_place(const std::string &program) {
    struct stat st;
    if (lstat(program.c_str(), &st) != 0) {
        if (errno == ENOENT) return;
        throw build_error("cannot examine " + program + ": " + std::strerror(errno));
    }
    char magic[4] = {};
    if (S_ISREG(st.st_mode) && (st.st_mode & 0111) != 0) {
        int fd = open(program.c_str(), O_RDONLY | O_CLOEXEC);
        bool read_whole = fd >= 0 && read(fd, magic, sizeof magic) == sizeof magic;
        if (fd >= 0) close(fd);
        if (read_whole && std::memcmp(magic, "\177ELF", sizeof magic) == 0) return;
    }
    throw build_error(program + " is there and is not a program: it is left as it is, and nothing is built");
}

static void remove_marker(const std::string &path) {
    if (unlink(path.c_str()) != 0 && errno != ENOENT)
        throw build_error("cannot remove " + path + ": " + std::strerror(errno));
}

static void write_marker(const std::string &path) {
    std::ofstream out(path, std::ios::binary);
    if (!out || !out.flush()) throw build_error("cannot write " + path);
}

void build(const build_request &request, unsigned jobs) {
    check_program_place(request.program);
    std::string marker = in_cluster(request, "cc.suc");
    remove_marker(marker);
    build_list compile = read_build_list(in_cluster(request, "compile.dat"));
    build_list link = read_build_list(in_cluster(request, "link.dat"));
    std::vector<build_list> makes = read_build_lists(in_cluster(request, "make.dat"));

    std::string stamp_path = in_cluster(request, "cc.cmd");
    build_stamp stamp = read_stamp(stamp_path);
    compile_plan plan(request, compile, link, stamp, stamp_path);
    if (plan.command_changed()) plan.renew_command();
    plan.run(jobs);
    for (const build_list &block : makes) run_commands({make_command(block)}, 1);
    std::vector<std::string> objects = plan.link_objects(link);
    std::string linked = command_text(link_command(link, objects, request.program));
    if (link_needed(request.program, linked, stamp.link, link_inputs(link, objects))) {
        link_program(request, link, objects);
        stamp.link = linked;
        write_stamp(stamp_path, stamp);
    }
    write_marker(marker);
}
