// A versions set: its collection from the versions database, its reports and its default.
#include "versions.h"

#include <algorithm>
#include <vector>

#include "call_mgr.h"
#include "class_mgr.h"
#include "err_hdl.h"
#include "fdesc.h"
#include "mgrs.h"
#include "s_type.h"
#include "str_mgr.h"

// The names stand in the order in which write puts the fields and read takes them, so the three
// change together; the table goes under the name versions.
static persistent_class<versions> registered("versions",
                                             "app_version clash_classes default selected selector_for type "
                                             "versions");

// Works in two modes. During a collection the index finds the class and new entries go to the end,
// unsorted; otherwise a binary search finds the place, which needs the table ascending by class,
// and the insertion keeps it so. The returned pointer leads into the vector, so a later insertion
// can invalidate it.
std::pair<int32_t *, bool> versions::entry(int32_t cls, int32_t version) {
    if (found) {
        // The size before the append is the position the new entry will get: with two entries
        // held, a new class is indexed at 2. A class already present keeps its old position.
        auto [at, fresh] = found->try_emplace(cls, table.size());
        if (fresh) table.emplace_back(cls, version);
        return {&table[at->second].second, fresh};
    }
    auto at = std::lower_bound(table.begin(), table.end(), cls,
                               [](const std::pair<int32_t, int32_t> &e, int32_t c) { return e.first < c; });
    bool fresh = at == table.end() || at->first != cls;
    if (fresh) at = table.emplace(at, cls, version);
    return {&at->second, fresh};
}

// Sorting moves the entries, so the positions in the index would be wrong afterwards and it is
// dropped first. Each class occurs once, so the class code alone settles the order.
void versions::end_collection() {
    found.reset();
    std::sort(table.begin(), table.end());
    table.shrink_to_fit();
}

// Repeating the same version is no clash. If class 7 has version 40 and 52 arrives, 40 stays and 7
// is marked, unless 7 has already selected.
void versions::put_version(int32_t cls, int32_t version) {
    auto [held, fresh] = entry(cls, version);
    if (!fresh && *held != version && !(selected && selected->count(cls))) {
        if (!clash_classes) clash_classes.emplace();
        clash_classes->insert(cls);
    }
}

// The result does not depend on whether the clause comes before or after the conflicting versions:
// a clash noted earlier is erased here, and put_version notes none for a class in selected.
void versions::select(int32_t cls, int32_t version) {
    if (clash_classes) clash_classes->erase(cls);
    if (!selected) selected.emplace();
    if (selected->count(cls)) {
        mgrs::err_hdl().vmrc2_select_conflict(cls, mgrs::class_mgr().path_string(cls), selector_for,
                                              [](int code) { return mgrs::str_mgr().text_of(code); });
    }
    // entry leaves an existing version alone, so the assignment is what replaces one recorded
    // earlier by put_version.
    selected->insert(cls);
    *entry(cls, version).first = version;
}

void versions::check_clashes() {
    if (clash_classes && !clash_classes->empty()) {
        int32_t first = *clash_classes->begin();
        std::vector<std::pair<int, int>> listed(table.begin(), table.end());
        mgrs::err_hdl().vmrc2_version_conflict(first, mgrs::class_mgr().path_string(first), &listed,
                                               selector_for,
                                               [](int code) { return mgrs::str_mgr().text_of(code); });
    }
    clash_classes.reset();
    selected.reset();
}

// An empty table gives true but leaves app_version as it was, as does a false result.
bool versions::all_same() {
    if (table.empty()) return true;
    int32_t first = table.begin()->second;
    for (const auto &[cls, version] : table)
        if (version != first) return false;
    app_version = first;
    return true;
}

// Sorting brings equal versions together, so each run's length is its number of uses. For 5, 3, 5,
// 3, 9 the runs are 3 3, 5 5 and 9; 5 is not strictly longer than 3, so 3 stays the default.
void versions::compute_default() {
    std::vector<int32_t> used;
    for (const auto &[cls, version] : table) used.push_back(version);
    std::sort(used.begin(), used.end());
    default_version = 0;
    size_t longest = 0;
    for (size_t i = 0; i < used.size();) {
        size_t j = i;
        while (j < used.size() && used[j] == used[i]) j++;
        if (j - i > longest) {
            longest = j - i;
            default_version = used[i];
        }
        i = j;
    }
}

// Recomputes default_version as a side effect. Versions 3, 5, 3 give f(5), then f(3); an empty
// table gives no call, its default being 0.
template <class F> void versions::for_each_named_version(F f) {
    compute_default();
    for (const auto &[cls, version] : table)
        if (version != default_version) f(version);
    if (default_version != 0) f(default_version);
}

void versions::notify_calls() {
    call_mgr &calls = mgrs::call_mgr();
    for_each_named_version([&](int32_t v) { calls.add_selector_version(selector_for, v); });
}

// The remainder by seed_factor is the class code within a seed. A class can be appended several
// times.
void versions::notify_dependencies(std::vector<int32_t> &classes) {
    for_each_named_version([&](int32_t v) { classes.push_back(v % fdesc::seed_factor); });
}

// ====== Stored form ======
// The two collection lists are empty outside a collection, so a stored set carries none.

void versions::write(record_writer &w) const {
    w.integer(app_version);
    // The empty lists hold the places of clash_classes and selected, which read expects here.
    w.integers({});
    w.integer(default_version);
    w.integers({});
    w.integer(selector_for);
    w.ref(type);
    w.integer(static_cast<int32_t>(table.size()));
    for (const auto &[cls, version] : table) {
        w.integer(cls);
        w.integer(version);
    }
}

void versions::read(record_reader &r) {
    app_version = r.integer();
    if (!r.integers().empty()) throw damaged_record("versions set stored while collected");
    default_version = r.integer();
    if (!r.integers().empty()) throw damaged_record("versions set stored while collected");
    selector_for = r.integer();
    r.ref(type);
    table.clear();
    // The stored count passes checked_count before it sizes the table.
    size_t n = r.checked_count(r.integer(), 8);
    table.reserve(n);
    for (; n > 0; n--) {
        int32_t cls = r.integer(), version = r.integer();
        // Codes must rise strictly, since entry searches by halves and expects one entry per
        // class: 4, 9, 9 fails at the third.
        if (cls < 1 || cls > str_mgr::max_class_code || version <= 0 ||
            (!table.empty() && cls <= table.back().first))
            throw damaged_record("versions entry out of bounds");
        table.emplace_back(cls, version);
    }
}
