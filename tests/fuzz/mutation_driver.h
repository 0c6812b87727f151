// The driver of a fuzz target when it is not built with libFuzzer: it mutates
// seed texts (bytes changed, inserted, erased, dictionary words, spliced
// pieces) and feeds them to LLVMFuzzerTestOneInput for a number of seconds.
// Each input takes one to max_rounds mutations; a target whose inputs must
// stay valid to reach far takes few.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace fuzz {

inline std::string mutate(std::string t, const std::vector<std::string> &texts,
                          const std::vector<std::string> &dictionary, int max_rounds, std::mt19937 &rng) {
    auto pick = [&](size_t n) { return n ? std::uniform_int_distribution<size_t>(0, n - 1)(rng) : 0; };
    int rounds = 1 + static_cast<int>(pick(static_cast<size_t>(max_rounds)));
    for (int r = 0; r < rounds; r++) {
        size_t at = pick(t.size() + 1);
        switch (pick(6)) {
            case 0:
                if (!t.empty()) t[pick(t.size())] = static_cast<char>(pick(256));
                break;
            case 1: t.insert(at, 1, static_cast<char>(pick(256))); break;
            case 2: t.erase(at, pick(16)); break;
            case 3: {
                std::string word = dictionary[pick(dictionary.size())];
                if (word.empty()) word = std::string(1, '\0');
                t.insert(at, word);
                break;
            }
            case 4: t.insert(at, t.substr(pick(t.size() + 1), pick(64))); break;
            case 5: {
                const std::string &other = texts[pick(texts.size())];
                t = t.substr(0, at) + other.substr(pick(other.size() + 1));
                break;
            }
        }
    }
    return t;
}

// Usage: NAME SECONDS [SEED]. Standard output is discarded, and the run's own
// figures go to the standard error the program started with, whatever the
// target does with its standard error.
inline int run(int argc, char **argv, const char *name, const std::vector<std::string> &texts,
               const std::vector<std::string> &dictionary, int max_rounds = 8) {
    int seconds = argc > 1 ? std::atoi(argv[1]) : 10;
    unsigned seed = argc > 2 ? static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)) : 1;
    std::mt19937 rng(seed);
    if (!std::freopen("/dev/null", "w", stdout)) return 1;
    std::FILE *report = fdopen(dup(fileno(stderr)), "w");
    if (report == nullptr) return 1;
    auto start = std::chrono::steady_clock::now();
    auto end = start + std::chrono::seconds(seconds);
    auto next_note = start + std::chrono::minutes(5);
    long runs = 0;
    // The clock is read before every input: one input of a target may take a good part of a second.
    for (auto now = start; now < end; now = std::chrono::steady_clock::now(), runs++) {
        if (now >= next_note) {
            next_note += std::chrono::minutes(5);
            auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(next_note - start).count() - 300;
            std::fprintf(report, "%s: %ld inputs in %ld s\n", name, runs, static_cast<long>(elapsed));
            std::fflush(report);
        }
        std::string t = mutate(texts[rng() % texts.size()], texts, dictionary, max_rounds, rng);
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(t.data()), t.size());
    }
    std::fprintf(report, "%s: %ld inputs in %d s, seed %u, no crash\n", name, runs, seconds, seed);
    std::fclose(report);
    return 0;
}

}  // namespace fuzz
