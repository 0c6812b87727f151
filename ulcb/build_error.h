// A build that cannot go on: the text says why; the step that found it has printed the rest.
#pragma once
#include <stdexcept>

struct build_error : std::runtime_error {
    using std::runtime_error::runtime_error;
};
