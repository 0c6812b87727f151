// Fuzzes pass 0: any bytes as a program description file must end in the
// universe or in a report of the error handler, never in a crash.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "edbase.h"
#include "epdl.h"
#include "err_hdl.h"
#include "globals.h"
#include "messages.h"
#include "rt_bridge.h"
#include "ulc_exception.h"
#include "universe.h"

namespace {

void start() {
    static char name[] = "fuzz_pdl";
    static char* argv[] = {name, nullptr};
    rt_bridge::start(1, argv);
    std::filesystem::create_directories("w/a");
    std::ofstream("w/a/any.e").put('\n');
    std::ofstream("w/a/x.e").put('\n');
    std::freopen("/dev/null", "w", stdout);
    std::freopen("/dev/null", "w", stderr);
    globals::messages().make();
    mgrs::edbase().open("fuzz.p", "fuzz.pdb");
    mgrs::err_hdl().set_pass(0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool started = (start(), true);
    (void)started;
    std::ofstream("w/p.pdl", std::ios::binary).write(reinterpret_cast<const char*>(data), size);
    epdl reader;
    universe u;
    try {
        reader.make("w/p.pdl", u);
    } catch (const ulc_exception&) {
    }
    mgrs::err_hdl().close();
    return 0;
}
