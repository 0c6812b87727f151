// "eiffel.h" as the contract of generated C: a file that uses every one of its names compiles
// with the options every generated file must pass.
#include <gtest/gtest.h>

#include "gcc_check.h"
#include "runtime_environment.h"

namespace {

TEST(generated_c, every_name_of_the_runtime_header_compiles) {
    expect_compiles(TEST_SOURCE_DIR "/tests/compiler/c_texts/eiffel_names.c");
}

}  // namespace
