// Texts numbered from 0 in the order they came, and the number of each text. The texts lie end
// to end in one string, and the hash index of their numbers is stored with them, so that
// loading a table is reading three blocks and builds nothing.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "record_codec.h"

class text_table {
public:
    size_t size() const { return ends.size(); }
    std::string_view at(size_t number) const;
    // The number of the text; none when the table does not hold it.
    std::optional<size_t> find(std::string_view text) const;
    // Adds a text the table does not hold; answers its number.
    size_t add(std::string_view text);

    void write(record_writer &w) const;
    // A table of more than limit texts was never written.
    void read(record_reader &r, size_t limit);

private:
    // The slot that holds the text, or the free slot where it belongs.
    size_t slot_of(std::string_view text) const;
    void rehash(size_t slot_count);

    std::string chars;
    std::vector<int32_t> ends;  // where each text ends in chars
    // Open addressing, a power of two and at least twice the texts: the number + 1 of the
    // text there, 0 for a free slot.
    std::vector<int32_t> slots;
};
