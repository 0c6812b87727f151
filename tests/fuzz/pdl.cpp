// Fuzz target of pass 0: any bytes as a program description file end in the
// universe or in a report of the error handler, never in a crash or a read
// outside the text. Built with libFuzzer when ULC_LIBFUZZER is defined;
// otherwise the mutation driver feeds it variants of the seed descriptions.
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "edbase.h"
#include "epdl.h"
#include "err_hdl.h"
#include "globals.h"
#include "messages.h"
#include "rt_bridge.h"
#include "ulc_exception.h"
#include "universe.h"

namespace {

// The scratch directory of this process.
const std::filesystem::path &work() {
    static const std::filesystem::path dir =
            std::filesystem::temp_directory_path() / ("fuzz_pdl_" + std::to_string(getpid()));
    return dir;
}

// Works in a scratch directory of its own, with two class texts to list; removed at exit.
void start() {
    static char name[] = "fuzz_pdl";
    static char *argv[] = {name, nullptr};
    work();  // made before the handler is registered, so it is destroyed after the handler runs
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(work(), ignored);
    });
    std::filesystem::create_directories(work() / "w/a");
    std::filesystem::current_path(work());
    std::ofstream("w/a/any.e").put('\n');
    std::ofstream("w/a/x.e").put('\n');
    rt_bridge::start(1, argv);
    if (!std::freopen("/dev/null", "w", stderr)) std::abort();
    globals::messages().make();
    std::filesystem::create_directories("fuzz.p");
    std::filesystem::create_directories("fuzz.pdb");
    mgrs::edbase().open("fuzz.p", "fuzz.pdb");
    mgrs::err_hdl().set_pass(0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static bool started = (start(), true);
    (void)started;
    std::ofstream("w/p.pdl", std::ios::binary).write(reinterpret_cast<const char *>(data), size);
    epdl reader;
    universe u;
    try {
        reader.make("w/p.pdl", u);
    } catch (const ulc_exception &) {}
    mgrs::err_hdl().close();
    return 0;
}

#ifndef ULC_LIBFUZZER

#include "mutation_driver.h"

int main(int argc, char **argv) {
    std::vector<std::string> seeds;
    for (auto &entry : std::filesystem::directory_iterator(std::filesystem::path(TEST_SOURCE_DIR) /
                                                           "tests/fuzz/pdl_seeds")) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        seeds.push_back(s.str());
    }
    std::string long_string(514, 's');  // a quoted string past the limit
    long_string.front() = long_string.back() = '"';
    std::vector<std::string> dictionary = {
            "program ", "root ", "cluster ", "end ",     "rename ",  "as ",        "use ",
            "for ",     "all ",  "find ",    "in ",      "exclude ", "interface ", "hfiles ",
            "make ",    "link ", "lib ",     "include ", ":",        ",",          "(",
            ")",        "\"",    "\\\n",     "\\",       "--",       ";",          "\n",
            "\r\n",     "\t",    "$HOME",    "\"w/a\" ", "x ",       "\0",         std::string(70, 'w'),
            long_string};
    return fuzz::run(argc, argv, "fuzz_pdl", seeds, dictionary);
}

#endif
