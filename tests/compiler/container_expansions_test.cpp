// The generic container texts parse without a message also as the expansions for basic
// types that the compiler uses, with the formal generics of the basic positions dropped.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "parser_fixture.h"

namespace {

namespace fs = std::filesystem;

std::string read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct expansion {
  const char* compiled;
  const char* source;
  size_t kept_formals;
};

const expansion expansions[] = {
    {"_i_collection", "collection", 0},
    {"_ii_table", "table", 0},
    {"_oi_table", "table", 1},
    {"_io_table", "table", 1},
    {"_i_sorted_collection", "sorted_collection", 0},
    {"_ii_sort_table", "sort_table", 0},
    {"_oi_sort_table", "sort_table", 1},
    {"_io_sort_table", "sort_table", 1},
    {"_i_sorted_list", "sorted_list", 0},
    {"_ii_sorted_table", "sorted_table", 0},
    {"_oi_sorted_table", "sorted_table", 1},
    {"_io_sorted_table", "sorted_table", 1},
    {"_i_short_sorted_list", "short_sorted_list", 0},
    {"_ii_short_sorted_table", "short_sorted_table", 0},
    {"_io_short_sorted_table", "short_sorted_table", 1},
    {"_i_stack", "stack", 0},
    {"_i_queue", "queue", 0},
    {"_i_worklist", "worklist", 0},
    {"_ii_key_priority_queue", "key_priority_queue", 0},
};

TEST(container_expansions, parse_without_a_message) {
  parse_env env;
  for (const char* cluster : {"library/kernel", "library/containers"})
    for (auto& entry : fs::directory_iterator(fs::path(TEST_SOURCE_DIR) / cluster))
      if (entry.path().extension() == ".e") env.universe.classes.insert(entry.path().stem());
  for (auto& e : expansions) {
    fs::path text = fs::path(TEST_SOURCE_DIR) / "library/containers" / (std::string(e.source) + ".e");
    bool parsed = env.parse(read(text), e.source, e.compiled);
    std::string messages;
    for (auto& r : env.errors.reports)
      messages += " " + std::to_string(r.k1) + (r.k2 >= 0 ? "/" + std::to_string(r.k2) : "") +
                  " " + r.name + " line " + std::to_string(r.line);
    EXPECT_TRUE(parsed && env.errors.reports.empty()) << e.compiled << ":" << messages;
    EXPECT_EQ(text_of(env.cls.identifier), e.compiled);
    EXPECT_EQ(env.cls.formal_generics.size(), e.kept_formals) << e.compiled;
    env.errors.reports.clear();
  }
}

}  // namespace
