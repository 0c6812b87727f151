// Fuzz target of the class-text lexer and parser: any bytes give a message or a tree,
// never a crash, a hang or a read outside the text. Built with libFuzzer when
// ULC_LIBFUZZER is defined; otherwise a small driver mutates the library's class texts
// for the given number of seconds.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "../compiler/parser_fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static parse_env* env = [] {
    auto e = new parse_env;
    e->universe.classes.insert("_oi_x");
    return e;
  }();
  // The first byte chooses between the class itself and one of its generic expansions.
  std::string compiled = size > 0 && (data[0] & 1) ? "_oi_x" : "";
  std::string text(reinterpret_cast<const char*>(data), size);
  env->parse(text, "x", compiled);
  env->errors.reports.clear();
  return 0;
}

#ifndef ULC_LIBFUZZER

namespace {

const char* dictionary[] = {
    "class ", "x ", "end ", "feature ", "is ", "do ", "if ", "then ", "else ", "elseif ",
    "from ", "until ", "loop ", "inspect ", "when ", "..", "check ", "debug ", "require ",
    "ensure ", "old ", "rescue ", "retry ", "local ", "deferred ", "external ", "once ",
    "inherit ", "rename ", "as ", "export ", "redefine ", "undefine ", "select ", "creation ",
    "infix ", "prefix ", "frozen ", "unique ", "like ", "expanded ", "BIT ", "[G]", "[", "]",
    "(", ")", "<<", ">>", "{", "}", ":=", "?=", "!!", "!", ":", ",", ";", ".", "$", "+", "-",
    "*", "/", "//", "\\\\", "^", "=", "/=", "<", ">", "#+", "&", "@", "|", "\"", "'", "%",
    "%/65/", "%U", "%\n%", "--", "\n", "\r\n", "1", "1.5", "10b", "'a'", "\"s\"", "Result",
    "Current", "not ", "and then ", "or else ", "implies ", "strip ", "true ", "INTEGER ",
    "ARRAY [INTEGER] ", "indexing ", "obsolete ", "invariant ", "variant ", "\xff", "\0",
};

std::vector<std::string> corpus() {
  std::vector<std::string> texts = {"class X feature f: INTEGER is do Result := 1 end end\n"};
  for (const char* cluster : {"library/kernel", "library/containers"}) {
    std::filesystem::path dir = std::filesystem::path(TEST_SOURCE_DIR) / cluster;
    if (!std::filesystem::exists(dir)) continue;
    for (auto& entry : std::filesystem::directory_iterator(dir)) {
      std::ifstream in(entry.path(), std::ios::binary);
      std::stringstream s;
      s << in.rdbuf();
      std::string t = s.str();
      // Renamed to the class the target parses, so that mutations reach past the header.
      auto at = t.find("class ");
      if (at != std::string::npos) {
        auto end = t.find_first_of(" \t\r\n[", at + 6);
        t.replace(at + 6, end - at - 6, "X");
      }
      texts.push_back(t);
    }
  }
  return texts;
}

std::string mutate(std::string t, const std::vector<std::string>& texts, std::mt19937& rng) {
  auto pick = [&](size_t n) { return n ? std::uniform_int_distribution<size_t>(0, n - 1)(rng) : 0; };
  int rounds = 1 + static_cast<int>(pick(8));
  for (int r = 0; r < rounds; r++) {
    size_t at = pick(t.size() + 1);
    switch (pick(6)) {
      case 0:
        if (!t.empty()) t[pick(t.size())] = static_cast<char>(pick(256));
        break;
      case 1: t.insert(at, 1, static_cast<char>(pick(256))); break;
      case 2: t.erase(at, pick(16)); break;
      case 3: {
        std::string word = dictionary[pick(std::size(dictionary))];
        if (word.empty()) word = std::string(1, '\0');
        t.insert(at, word);
        break;
      }
      case 4: t.insert(at, t.substr(pick(t.size() + 1), pick(64))); break;
      case 5: {
        const std::string& other = texts[pick(texts.size())];
        t = t.substr(0, at) + other.substr(pick(other.size() + 1));
        break;
      }
    }
  }
  return t;
}

}  // namespace

// Usage: parse_fuzz SECONDS [SEED]
int main(int argc, char** argv) {
  int seconds = argc > 1 ? std::atoi(argv[1]) : 10;
  unsigned seed = argc > 2 ? static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)) : 1;
  std::mt19937 rng(seed);
  // The expansion reports of the parser go to standard output; keep the run's own
  // figures readable on standard error.
  if (!std::freopen("/dev/null", "w", stdout)) return 1;
  std::vector<std::string> texts = corpus();
  auto start = std::chrono::steady_clock::now();
  auto end = start + std::chrono::seconds(seconds);
  auto next_note = start + std::chrono::minutes(5);
  long runs = 0;
  while (std::chrono::steady_clock::now() < end) {
    if (std::chrono::steady_clock::now() >= next_note) {
      next_note += std::chrono::minutes(5);
      auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(next_note - start).count() - 300;
      std::fprintf(stderr, "parse_fuzz: %ld inputs in %ld s\n", runs, static_cast<long>(elapsed));
    }
    for (int i = 0; i < 100; i++, runs++) {
      std::string t = mutate(texts[rng() % texts.size()], texts, rng);
      LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(t.data()), t.size());
    }
  }
  std::fprintf(stderr, "parse_fuzz: %ld inputs in %d s, seed %u, no crash\n", runs, seconds, seed);
  return 0;
}

#endif
