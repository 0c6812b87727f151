// Recompilation reasons per class, their store, and the report of features without implementation.
#include "comp_mgr.h"

#include <cstdio>

#include "class_mgr.h"
#include "mgrs.h"
#include "str_mgr.h"

static persistent_class<comp_mgr> registered("comp_mgr", "loaded not_implemented redo_table");

void comp_mgr::make(const std::string &path) {
    auto old = std::dynamic_pointer_cast<comp_mgr>(retrieve(path));
    if (old) redo_table = std::move(old->redo_table);
    not_implemented.clear();
}

void comp_mgr::save(const std::string &path) {
    not_implemented.clear();
    store(path);
}

// ====== Reasons ======

void comp_mgr::set_reason(int32_t cls, int32_t reason) {
    if (int32_t bit = bit_of(reason)) set_bit(cls, bit);
}

void comp_mgr::clear_reason(int32_t cls, int32_t reason) {
    if (int32_t bit = bit_of(reason)) clear_bit(cls, bit);
}

bool comp_mgr::has_reason(int32_t cls, int32_t reason) const {
    return (reasons_of(cls) & bit_of(reason)) != 0;
}

// A word of 0 is never kept: a class without reasons has no entry.
void comp_mgr::set_bit(int32_t cls, int32_t bit) {
    if (bit == 0) return;
    int32_t &word = redo_table[cls];
    if ((word | bit) != word) changed_ = true;
    word |= bit;
}

void comp_mgr::clear_bit(int32_t cls, int32_t bit) {
    auto entry = redo_table.find(cls);
    if (entry == redo_table.end()) return;
    if (entry->second & bit) changed_ = true;
    entry->second &= ~bit;
    if (entry->second == 0) redo_table.erase(entry);
}

int32_t comp_mgr::reasons_of(int32_t cls) const {
    auto entry = redo_table.find(cls);
    return entry == redo_table.end() ? 0 : entry->second;
}

// ====== Features without implementation ======

std::vector<int32_t> comp_mgr::classes_with_reasons() const {
    std::vector<int32_t> found;
    for (const auto &entry : redo_table) found.push_back(entry.first);
    return found;
}

void comp_mgr::add_not_implemented(int32_t seed) { not_implemented.insert(seed); }

bool comp_mgr::report_not_implemented() {
    if (not_implemented.empty()) return false;
    std::fputs("\nCannot assemble system since the following", stdout);
    std::fputs("\nfeatures have no implementation:\n", stdout);
    str_mgr &names = mgrs::str_mgr();
    for (int32_t seed : not_implemented) {
        int32_t cls = seed % 8192;
        std::printf("  %s.%s\n", names.text_of(cls).c_str(), names.text_of(seed / 8192).c_str());
        for (int32_t reason : {4, 5, 7}) set_reason(cls, reason);
    }
    std::fputs("\n", stdout);
    std::fflush(stdout);
    return true;
}

// ====== Events ======

void comp_mgr::source_changed(int32_t cls, int32_t old_path, double old_time, int64_t old_size,
                              int32_t new_path, double new_time, int64_t new_size) {
    if (old_path != new_path) {
        for (int32_t reason : {1, 2, 3}) set_reason(cls, reason);
    } else if (old_time != new_time || old_size != new_size) {
        set_reason(cls, 1);
    }
}

void comp_mgr::new_class(int32_t cls) {
    clear_reason(cls, 6);
    for (int32_t reason : {1, 2, 3}) set_reason(cls, reason);
}

void comp_mgr::class_dropped(int32_t cls) {
    if (redo_table.erase(cls)) changed_ = true;
    set_reason(cls, 6);
}

void comp_mgr::set_reasons(const std::vector<int32_t> &classes, std::initializer_list<int32_t> reasons) {
    for (int32_t cls : classes)
        for (int32_t reason : reasons) set_reason(cls, reason);
}

// A class that becomes deferred can no longer be created: its creation clients change.
void comp_mgr::deferred_status_changed(int32_t cls, bool old_status, bool new_status) {
    if (old_status == new_status) return;
    class_mgr &classes = mgrs::class_mgr();
    set_reasons({cls}, {2});
    set_reasons(classes.heirs(cls), {2});
    if (new_status) set_reasons(classes.cr_clients(cls), {3});
}

// Whether a class is expanded decides how every class that handles an entity of its type
// declares, creates, copies and compares it, and which declarations are valid (VTEC); such a
// class need not name it (an inherited feature of the type, a call whose result has it), and no
// relation records these reads. So every class is flattened and translated again: the status of
// a class changes seldom.
void comp_mgr::expanded_status_changed(int32_t, bool old_status, bool new_status) {
    if (old_status == new_status) return;
    class_mgr &classes = mgrs::class_mgr();
    for (int32_t c = 1; c <= classes.upper(); c++)
        if (classes.known(c)) set_reasons({c}, {2, 3});
}

void comp_mgr::interface_status_changed(int32_t cls, bool old_status, bool new_status) {
    if (old_status != new_status) set_reason(cls, 3);
}

void comp_mgr::hfile_status_changed(int32_t cls, bool old_status, bool new_status) {
    if (old_status != new_status) set_reason(cls, 3);
}

void comp_mgr::classtype_changed(int32_t cls) {
    class_mgr &classes = mgrs::class_mgr();
    set_reasons({cls}, {2, 3});
    set_reasons(classes.clients(cls), {3});
    set_reasons(classes.heirs(cls), {2});
}

void comp_mgr::mark_creation_clients(int32_t cls) {
    set_reason(cls, 3);
    set_reasons(mgrs::class_mgr().cr_clients(cls), {3});
}

void comp_mgr::mark_heirs(int32_t cls) {
    set_reason(cls, 3);
    set_reasons(mgrs::class_mgr().heirs(cls), {2});
}

// ====== Stored form ======
// not_implemented is never stored (a Void reference); redo_table as its count and its pairs.

void comp_mgr::write(record_writer &w) const {
    w.boolean(loaded);
    w.integer(0);
    w.integer(static_cast<int32_t>(redo_table.size()));
    for (auto [cls, word] : redo_table) {
        w.integer(cls);
        w.integer(word);
    }
}

void comp_mgr::read(record_reader &r) {
    loaded = r.boolean();
    if (r.integer() != 0) throw damaged_record("reasons stored with features without implementation");
    redo_table.clear();
    const int32_t all_reasons = (1 << reason_count) - 1;
    for (size_t n = r.checked_count(r.integer(), 8); n > 0; n--) {
        int32_t cls = r.integer(), word = r.integer();
        if (cls < 1 || cls > str_mgr::max_class_code || word <= 0 || (word & ~all_reasons) != 0 ||
            !redo_table.emplace(cls, word).second)
            throw damaged_record("reason word out of bounds");
    }
}
