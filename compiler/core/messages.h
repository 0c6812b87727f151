// The numbered message texts that the reports of the class-text parser and
// the program description reader print; filled once, before the settings.
#pragma once

#include <array>
#include <optional>
#include <string_view>

class messages {
public:
    // Stores every text of the table; the other numbers stay without text.
    void make();
    // The text of message n; none for a number without text or out of range.
    std::optional<std::string_view> text(int n) const;

private:
    static constexpr int upper = 410;
    std::array<const char *, upper + 1> messtext{};
};
