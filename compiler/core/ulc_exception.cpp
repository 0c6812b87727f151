/*
 * Composes the what text once, from the members already moved in, so what() only hands out a
 * pointer.
 */
#include "ulc_exception.h"

#include <utility>

ulc_exception::ulc_exception(std::string routine, std::string tag, int code)
    : routine_(std::move(routine)), tag_(std::move(tag)), code_(code),
      what_(routine_ + ": " + tag_ + " (" + std::to_string(code) + ")") {}

const char *ulc_exception::what() const noexcept { return what_.c_str(); }
