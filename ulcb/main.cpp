// ulcb: the build step run after the compiler, in the directory where it ran.
// Usage: ulcb [-j N]; N compiles run side by side, by default as many as there are cores this
// process may run on (a container or taskset may allow fewer than the machine has).
#include <cstdio>
#include <cstdlib>
#include <sched.h>
#include <string>

#include "build.h"
#include "build_error.h"
#include "group_lock.h"

static void usage() {
    std::fputs("usage: ulcb [-j N]\n", stderr);
    std::exit(2);
}

static unsigned job_count(const std::string &text) {
    char *end = nullptr;
    long n = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || n < 1 || n > 1024) usage();
    return static_cast<unsigned>(n);
}

static unsigned usable_cores() {
    cpu_set_t cores;
    if (sched_getaffinity(0, sizeof cores, &cores) != 0) return 1;
    int n = CPU_COUNT(&cores);
    return n > 0 ? static_cast<unsigned>(n) : 1;
}

int main(int argc, char **argv) {
    unsigned jobs = usable_cores();
    for (int i = 1; i < argc; i++) {
        std::string arg = argv[i];
        if (arg == "-j" && i + 1 < argc)
            jobs = job_count(argv[++i]);
        else if (arg.rfind("-j", 0) == 0 && arg.size() > 2)
            jobs = job_count(arg.substr(2));
        else
            usage();
    }
    try {
        // The request is read again once the lock is held: a compiler run this one waited for
        // has written a new one, or none.
        std::string program = read_build_request("ulcb.inp").program;
        lock_group(program + ".pdb", program);
        build(read_build_request("ulcb.inp"), jobs);
    } catch (const build_error &e) {
        std::fprintf(stderr, "ulcb: %s\n", e.what());
        std::fputs("ulcb: build failed\n", stderr);
        return 1;
    }
    return 0;
}
