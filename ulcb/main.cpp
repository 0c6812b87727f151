// ulcb: the build step run after the compiler, in the directory where it ran.
// Usage: ulcb [-j N]; N compiles run side by side, as many as there are cores by default.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "build.h"
#include "build_error.h"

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

int main(int argc, char **argv) {
    unsigned jobs = std::thread::hardware_concurrency();
    if (jobs == 0) jobs = 1;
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
        build(read_build_request("ulcb.inp"), jobs);
    } catch (const build_error &e) {
        std::fprintf(stderr, "ulcb: %s\n", e.what());
        std::fputs("ulcb: build failed\n", stderr);
        return 1;
    }
    return 0;
}
