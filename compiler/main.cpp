// The compiler's start-up, in the form of every generated program: start the run-time
// library, run the root creation routine inside the outermost rescue, end with the exit status.
#include <string>
#include <vector>

#include "rt_bridge.h"
#include "ulc.h"

int main(int argc, char **argv) {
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
