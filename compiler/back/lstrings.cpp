// The literal-string table and its two files.
#include "lstrings.h"

#include "c_literal.h"
#include "edbase.h"
#include "globals.h"
#include "object_file.h"
#include "printer.h"
#include "rt_bridge.h"
#include "str_mgr.h"

::lstrings &globals::lstrings() {
    static ::lstrings *object = nullptr;
    return once(object, &::lstrings::make, edbase().lstr_path);
}

// The names stand in the order in which write puts the fields and read takes them back.
static persistent_class<lstrings> registered("lstrings", "changed index_finder index_list last_index");

// Without a file the table stays empty and as_stored stays false, so the next store writes it even
// if no literal was added.
void lstrings::make(const std::string &path) {
    bool stored = rt_bridge::file_exists(path);
    object_file f(path, stored ? object_file::existing : object_file::keep);
    std::shared_ptr<persistent> record = f.item(1);
    f.close();
    // Every store puts the table: a file without it lost its key index.
    if (stored && !record) throw damaged_record(path + ": the literal table is missing");
    auto old = std::dynamic_pointer_cast<lstrings>(record);
    if (old) {
        changed_ = old->changed_;
        index_finder = std::move(old->index_finder);
        index_list = std::move(old->index_list);
        last_index_ = old->last_index_;
        as_stored = true;
    }
}

// Indexes are dense: with three literals in the list a new code gets 3, while for a known code
// emplace changes nothing and returns the old entry. An index must not move, because class files
// compiled earlier have it built in through the macros.
void lstrings::index_of(int32_t code) {
    auto [it, added] = index_finder.emplace(code, static_cast<int32_t>(index_list.size()));
    if (added) {
        changed_ = true;
        as_stored = false;
        index_list.push_back(code);
    }
    last_index_ = it->second;
}

void lstrings::store(const std::string &path, const std::string &directory) {
    if (!as_stored || !rt_bridge::file_exists(path)) {
        object_file f(path, object_file::truncate);
        f.put(1, *this);
        f.close();
        as_stored = true;
    }
    // Done even when the table itself was not stored again; the printer compares each text with
    // its target and leaves an equal file alone.
    write_files(directory);
}

// A literal is made with its length, so that a NUL inside it is kept.
void lstrings::write_files(const std::string &directory) {
    printer &p = globals::printer();
    p.open("els.h", directory);
    p.put_line("extern CHARACTER  *ELSA [];");
    p.put_separator();
    p.new_line();
    // Code 57 at index 2 gives ELS57, which makes the literal from ELSA [2] and its length, and
    // ELSP57, which is the bare ELSA [2].
    for (size_t i = 0; i < index_list.size(); i++) {
        int32_t c = index_list[i];
        p.put_string("#define ELS");
        p.put_integer(c);
        p.put_string("    RTC2_literal (ELSA [");
        p.put_integer(static_cast<long>(i));
        p.put_string("], ");
        p.put_integer(static_cast<long>(c_literal_length(mgrs::str_mgr().text_of(c))));
        p.put_line(")");
        p.put_string("#define ELSP");
        p.put_integer(c);
        p.put_string("    ELSA [");
        p.put_integer(static_cast<long>(i));
        p.put_line("]");
    }
    p.close();

    p.open("els.c", directory);
    p.put_line("#include    \"eiffel.h\"");
    p.put_separator();
    p.put_line("CHARACTER    *ELSA [] = {");
    // The order must be that of index_list, since the macros address the array by position. The
    // text is already in C form, so it goes between the quotes unchanged.
    for (int32_t c : index_list) {
        p.put_string("(CHARACTER *) \"");
        p.put_string(mgrs::str_mgr().text_of(c));
        p.put_line("\",");
    }
    // The closing null entry keeps the initializer from being empty when there are no literals.
    p.put_line("(CHARACTER *) 0");
    p.put_line("};");
    p.put_separator();
    p.close();
}

// ====== Stored form ======

void lstrings::write(record_writer &w) const {
    w.boolean(changed_);
    w.integer(static_cast<int32_t>(index_finder.size()));
    for (const auto &[code, index] : index_finder) {
        w.integer(code);
        w.integer(index);
    }
    w.integers(index_list);
    w.integer(last_index_);
}

void lstrings::read(record_reader &r) {
    changed_ = r.boolean();
    index_finder.clear();
    for (size_t n = r.checked_count(r.integer(), 8); n > 0; n--) {
        // Read in a statement of its own: two reads as arguments of one call would have no fixed
        // order.
        int32_t code = r.integer();
        index_finder.emplace(code, r.integer());
    }
    index_list = r.integers();
    last_index_ = r.integer();
    // The two must be inverse: anything else would give one index to two literals.
    bool sound = index_finder.size() == index_list.size();
    // The range is tested before the list is accessed. Codes 7 and 9 at 0 and 1 pass with the list
    // 7, 9 but fail with 7, 7.
    for (auto it = index_finder.begin(); sound && it != index_finder.end(); ++it)
        sound = it->second >= 0 && static_cast<size_t>(it->second) < index_list.size() &&
                index_list[static_cast<size_t>(it->second)] == it->first;
    if (!sound) throw damaged_record("literal table indexes disagree");
}
