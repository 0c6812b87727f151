// The compiler's start-up, in the form of every generated program: start the run-time
// library, run the root creation routine inside the outermost rescue, end with the exit status.
#include <malloc.h>

#include <string>
#include <vector>

#include "rt_bridge.h"
#include "ulc.h"

int main(int argc, char **argv) {
    // Large blocks come from the heap, which is not given back while the run lasts: the pages
    // of a freed buffer (a record read, its expansion) serve the next large requests, where
    // blocks mapped apart went back to the system at once and the next ones were taken fresh.
    // A fresh page costs its first touch, on a virtual machine some microseconds; a signature
    // change at 4,000 classes took 15 MB so.
#ifdef M_MMAP_THRESHOLD
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
#endif
    rt_bridge::start(argc, argv);
    try {
        ulc root;
        root.make(std::vector<std::string>(argv + 1, argv + argc));
        return rt_bridge::end(0);
    } catch (...) {
        // A failure while the rescue itself saved: the abnormal end of the run-time library.
        return rt_bridge::end(-1);
    }
}
