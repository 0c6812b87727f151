// Per-class recompilation reasons: each pass works on the classes that carry its reason and
// clears it when done; change events of descriptors and features are turned into reasons here.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "manager.h"

// Reason r (1 to 7) is the bit 2^(r-1) of a class's reason word:
// 1 parse again, 2 build the flat form again, 3 translate again, 4 compile "C<n>.c" again,
// 5 write "S<n>.c" again, 6 remove the class's generated files, 7 compile "S<n>.c" again.
class comp_mgr : public manager {
public:
    static constexpr int32_t reason_count = 7;

    void make(const std::string &path);
    void save(const std::string &path);

    // A reason outside 1 to 7 is ignored (has_reason answers false).
    void set_reason(int32_t cls, int32_t reason);
    void clear_reason(int32_t cls, int32_t reason);
    bool has_reason(int32_t cls, int32_t reason) const;
    void set_bit(int32_t cls, int32_t bit);
    void clear_bit(int32_t cls, int32_t bit);
    // The whole reason word of a class; 0 for a class without reasons.
    int32_t reasons_of(int32_t cls) const;
    // Every class that carries a reason, ascending; also those that left the system.
    std::vector<int32_t> classes_with_reasons() const;

    // A called feature without implementation found in this run.
    void add_not_implemented(int32_t seed);
    // Lists those features on standard output and gives their classes reasons 4, 5 and 7;
    // the result is whether any was listed.
    bool report_not_implemented();

    // ====== Events ======
    // The class text at new_path (a string code) has that time (Julian days) and size, where
    // old_path, old_time and old_size were stored: a text that differs in any of them is parsed
    // again, one at another path is also flattened and translated again.
    void source_changed(int32_t cls, int32_t old_path, double old_time, int64_t old_size, int32_t new_path,
                        double new_time, int64_t new_size);
    // A class that gets a new descriptor: parse, flatten and translate, and keep the generated
    // files that a drop in an earlier run had marked for removal.
    void new_class(int32_t cls);
    // A class no longer in the system: its only reason is 6, so that its generated files go.
    void class_dropped(int32_t cls);
    // Changes of a class's descriptor, spread one step to its heirs, clients or creation clients.
    void deferred_status_changed(int32_t cls, bool old_status, bool new_status);
    void expanded_status_changed(int32_t cls, bool old_status, bool new_status);
    void interface_status_changed(int32_t cls, bool old_status, bool new_status);
    void hfile_status_changed(int32_t cls, bool old_status, bool new_status);
    void classtype_changed(int32_t cls);
    void mark_creation_clients(int32_t cls);
    void mark_heirs(int32_t cls);

    // A reason was given or taken in this run.
    bool changed() const override { return changed_; }

    const char *class_name() const override { return "comp_mgr"; }
    void write(record_writer &w) const override;
    void read(record_reader &r) override;

private:
    void set_reasons(const std::vector<int32_t> &classes, std::initializer_list<int32_t> reasons);
    static int32_t bit_of(int32_t reason) {
        return reason >= 1 && reason <= reason_count ? 1 << (reason - 1) : 0;
    }

    std::set<int32_t> not_implemented;
    // Class code to reason word; a class without reasons has no entry.
    std::map<int32_t, int32_t> redo_table;
    bool changed_ = false;
};
