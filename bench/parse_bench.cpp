// Parse speed: one class text of 100,000 lines made of library-like features.
#include <benchmark/benchmark.h>

#include <string>

#include "nm_names.h"
#include "prs_entries.h"
#include "../tests/compiler/parser_fixture.h"

namespace {

// A block of features in the style of the container classes; {n} numbers the names.
const char *block = "\tput_{n} (x: G; k: K) is\n"
                    "\t\t\t-- Put x under k, replacing the item there\n"
                    "\t\trequire\n"
                    "\t\t\tkey_exists: k /= Void\n"
                    "\t\tlocal\n"
                    "\t\t\ts, h: INTEGER\n"
                    "\t\tdo\n"
                    "\t\t\th := k.hash_code \\\\ modulus + 1\n"
                    "\t\t\tfrom\n"
                    "\t\t\t\ts := buckets.item (h)\n"
                    "\t\t\tuntil\n"
                    "\t\t\t\ts = 0 or else keys.item (s).is_equal (k)\n"
                    "\t\t\tloop\n"
                    "\t\t\t\ts := chain.item (s)\n"
                    "\t\t\tend\n"
                    "\t\t\tif s = 0 then\n"
                    "\t\t\t\t!!store.make (1, 2 * count + 16)\n"
                    "\t\t\t\tstore.put (x, count)\n"
                    "\t\t\telseif s > 10 and not found then\n"
                    "\t\t\t\tfound := true\n"
                    "\t\t\telse\n"
                    "\t\t\t\tstore.put (x, s); count := count + 1\n"
                    "\t\t\tend\n"
                    "\t\tensure\n"
                    "\t\t\tstored: has (k)\n"
                    "\t\tend\n"
                    "\n"
                    "\tcount_{n}: INTEGER\n"
                    "\t\t\t-- Number of pairs\n"
                    "\n";

// Appends whole blocks until the text has at least the wanted number of lines, so it can run over.
// The header has 7 lines and a block 30: for 100,000 lines that takes 3,334 blocks, 100,027 lines,
// and the closing end makes 100,028.
std::string class_text(int lines) {
    std::string text = "class BENCH [K, G]\ninherit\n\tTABLE [K, G]\n\t\tredefine copy end\n"
                       "creation\n\tmake\nfeature\n";
    int n = 0;
    while (std::count(text.begin(), text.end(), '\n') < lines) {
        std::string b = block;
        // Each search starts again from the front and stops when no mark is left, which is sure to
        // happen because the digits put in never form a new {n}.
        for (size_t at; (at = b.find("{n}")) != std::string::npos;) b.replace(at, 3, std::to_string(n));
        text += b;
        n++;
    }
    return text + "end\n";
}

void parse_class_text(benchmark::State &state) {
    parse_env env;
    // The text inherits from TABLE, so that name is entered, in lower case, before any parse.
    env.universe.classes.insert("table");
    std::string text = class_text(100000);
    // Counted from the finished text, so the rate rests on its real length and not on the 100,000
    // asked for.
    long lines = std::count(text.begin(), text.end(), '\n');
    int code = nm_class_id("bench");
    env.universe.classes.insert("bench");
    for (auto _ : state) {
        // A fresh class for each parse keeps features from piling up over the iterations; making
        // and destroying it is part of the measured time.
        s_class cls;
        c_parse_class(code, cls, text, code, "make");
        benchmark::DoNotOptimize(cls.features.data());
    }
    // The flag multiplies the lines of one parse by the iterations and divides by the measured
    // time: 10 parses in one second give 1,000,280.
    state.counters["lines_per_second"] =
            benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(parse_class_text)->Unit(benchmark::kMillisecond);

}  // namespace
