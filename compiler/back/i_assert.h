// One assertion clause: a test of its violation that raises the assertion's exception.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "i_code.h"

class i_assert : public i_code {
public:
    i_assert(ref<i_code> code, int32_t label, int32_t line)
        : code(std::move(code)), label(label), line(line) {}

    // True when the clause is violated (for a loop variant, the variant itself).
    ref<i_code> code;
    // Name code of the tag, 0 for none.
    int32_t label;
    int32_t line;

    void print(int indent) const override { print_check(indent, "0", false); }
    // code_name is the exception code's name; with raise_flag, a caller that asks
    // only for a test gets 0 back instead of the exception.
    void print_check(int indent, std::string_view code_name, bool raise_flag) const;
    // The tag's text, empty without a tag.
    std::string tag_text() const;
};

// The object passed with a raised exception: Current, or Void in a basic class,
// where no object exists.
const char *exception_object();
