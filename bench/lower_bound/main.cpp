// The lower bound of a no-change rerun as a program of its own, started as ulc is, so that the
// benchmark can set the two side by side: run in a system's directory with its clusters as
// arguments; prints what it read.
#include <cstdio>

#include "lower_bound.h"
#include "rt_bridge.h"

int main(int argc, char **argv) {
    rt_bridge::start(argc, argv);
    std::vector<std::filesystem::path> clusters(argv + 1, argv + argc);
    std::printf("%zu\n", lower_bound_of_rerun(".", clusters));
    return rt_bridge::end(0);
}
