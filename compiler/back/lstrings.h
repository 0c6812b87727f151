// The system's table of string literals: each distinct literal (by the string code of its C
// form) gets a fixed index the first time pass 3 meets it, kept across runs in the database
// and written out as "els.h" (the macros the class files use) and "els.c" (the array ELSA).
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "record_codec.h"

class lstrings : public persistent {
public:
    // Loads the stored table at path, or starts an empty one.
    void make(const std::string &path);
    // Registers the string code when it is new; last_index() is then its index.
    void index_of(int32_t code);
    int32_t last_index() const { return last_index_; }
    // A literal was added since the flag was last cleared (the flag is stored with the table).
    bool changed() const { return changed_; }
    void set_unchanged() {
        as_stored = as_stored && !changed_;
        changed_ = false;
    }
    // Stores the table at path, then writes "els.h" and "els.c" into directory.
    void store(const std::string &path, const std::string &directory);
    void write_files(const std::string &directory);

    const char *class_name() const override { return "lstrings"; }
    void write(record_writer &w) const override;
    void read(record_reader &r) override;

private:
    bool changed_ = false;
    // The table is the one its file holds: storing it again would write the same record.
    bool as_stored = false;
    std::map<int32_t, int32_t> index_finder;  // string code -> index
    std::vector<int32_t> index_list;  // index -> string code
    int32_t last_index_ = 0;
};
