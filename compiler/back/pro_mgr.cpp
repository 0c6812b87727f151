// The prototype manager and "eansi.h".
#include "pro_mgr.h"

#include "edbase.h"
#include "mgrs.h"
#include "printer.h"

::pro_mgr &mgrs::pro_mgr() {
    // The null test confines the notice to edbase to the call that creates the manager; later
    // calls go straight to the return.
    static ::pro_mgr *object = nullptr;
    if (object == nullptr) {
        once(object, &::pro_mgr::make, edbase().pro_path);
        edbase().set_pro_open(*object);
    }
    return *object;
}

// The field names stand in the order in which write() puts the values and read() takes them, so a
// change to one of the three needs the other two.
static persistent_class<pro_mgr> registered("pro_mgr", "ansi_proto kr_proto loaded parameters");

void pro_mgr::make(const std::string &path) {
    // A result that is null or of another class leaves old null, and the tables then stay as they
    // were.
    auto old = std::dynamic_pointer_cast<pro_mgr>(retrieve(path));
    if (old) {
        ansi_proto = std::move(old->ansi_proto);
        kr_proto = std::move(old->kr_proto);
        parameters = std::move(old->parameters);
    }
    // With no class touched, changed() is false until the first touch() of the run.
    touched.clear();
    loaded_ansi.clear();
    loaded_kr.clear();
    loaded_parameters.clear();
}

namespace {

template <class table> void keep_entry(const table &from, table &into, int32_t c) {
    if (auto it = from.find(c); it != from.end()) into.emplace(c, it->second);
}

// The two tables hold the same for class c, or neither holds anything.
template <class table> bool same_entry(const table &now, const table &before, int32_t c) {
    auto a = now.find(c), b = before.find(c);
    // An entry that is present but empty differs from a missing one. A class that is removed and
    // then given the same texts again compares equal, so translating it anew need not count as a
    // change.
    if (a == now.end() || b == before.end()) return (a == now.end()) == (b == before.end());
    return a->second == b->second;
}

}  // namespace

// Must run before the tables are altered. The early return matters for a class that was absent
// when loaded: a second snapshot would take this run's texts for loaded ones and hide the change.
void pro_mgr::touch(int32_t c) {
    if (!touched.insert(c).second) return;
    keep_entry(ansi_proto, loaded_ansi, c);
    keep_entry(kr_proto, loaded_kr, c);
    keep_entry(parameters, loaded_parameters, c);
}

// Meaningful for touched classes only: an untouched class has no snapshot and would look new.
bool pro_mgr::class_changed(int32_t c) const {
    return !same_entry(ansi_proto, loaded_ansi, c) || !same_entry(kr_proto, loaded_kr, c) ||
            !same_entry(parameters, loaded_parameters, c);
}

bool pro_mgr::changed() const {
    for (int32_t c : touched)
        if (class_changed(c)) return true;
    return false;
}

void pro_mgr::add_prototype(int32_t c, const std::string &ansi, const std::string &kr) {
    touch(c);
    ansi_proto[c].insert(ansi);
    kr_proto[c].insert(kr);
}

void pro_mgr::add_parameters(int32_t seed, const std::string &text) {
    touch(seed % 8192);
    // The remainder by 8192 is the class code: seed 16391 is 2 * 8192 + 7 and goes under class 7.
    // A second text for the same seed replaces the first.
    parameters[seed % 8192][seed] = text;
}

std::optional<std::string> pro_mgr::parameters_of(int32_t seed) const {
    auto of_class = parameters.find(seed % 8192);
    if (of_class == parameters.end()) return std::nullopt;
    auto found = of_class->second.find(seed);
    if (found == of_class->second.end()) return std::nullopt;
    return found->second;
}

bool pro_mgr::parameters_changed(int32_t c) const {
    // The test of touched comes first because an untouched class has nothing in loaded_parameters
    // to compare with.
    return touched.count(c) != 0 && !same_entry(parameters, loaded_parameters, c);
}

void pro_mgr::remove_class(int32_t c) {
    touch(c);
    ansi_proto.erase(c);
    kr_proto.erase(c);
    parameters.erase(c);
}

void pro_mgr::save(const std::string &path) {
    // The header comes first, so an exception while it is written leaves the stored tables as they
    // were.
    write_header();
    store(path);
}

namespace {

// Every distinct text of all classes, in ascending text order, one per line.
void put_texts(printer &p, const std::map<int32_t, std::set<std::string>> &table) {
    // Collecting into one set prints a text shared by two classes once and makes the order
    // independent of class codes.
    std::set<std::string> all;
    for (const auto &[c, texts] : table) all.insert(texts.begin(), texts.end());
    for (const auto &text : all) p.put_line(text);
}

}  // namespace

// Through a printer of its own: the shared one may hold a class file when a failed run saves.
void pro_mgr::write_header() const {
    printer p;
    p.open("eansi.h", "./");
    p.put_line("#ifdef EANSI");
    p.new_line();
    put_texts(p, ansi_proto);
    p.new_line();
    p.put_line("#else");
    p.new_line();
    put_texts(p, kr_proto);
    p.put_line("#endif");
    // Without this call the printer's destructor would drop the new text and leave the old header
    // in place.
    p.close();
}

// ====== Stored form ======

namespace {

void write_table(record_writer &w, const std::map<int32_t, std::set<std::string>> &t) {
    w.integer(static_cast<int32_t>(t.size()));
    for (const auto &[c, texts] : t) {
        w.integer(c);
        w.integer(static_cast<int32_t>(texts.size()));
        for (const auto &text : texts) w.string(text);
    }
}

std::map<int32_t, std::set<std::string>> read_table(record_reader &r) {
    std::map<int32_t, std::set<std::string>> t;
    for (size_t n = r.checked_count(r.integer(), 8); n > 0; n--) {
        auto &texts = t[r.integer()];
        for (size_t k = r.checked_count(r.integer(), 4); k > 0; k--) texts.insert(r.string());
    }
    return t;
}

}  // namespace

void pro_mgr::write(record_writer &w) const {
    write_table(w, ansi_proto);
    write_table(w, kr_proto);
    w.boolean(loaded);
    w.integer(static_cast<int32_t>(parameters.size()));
    for (const auto &[c, routines] : parameters) {
        w.integer(c);
        w.integer(static_cast<int32_t>(routines.size()));
        for (const auto &[seed, text] : routines) {
            w.integer(seed);
            w.string(text);
        }
    }
}

void pro_mgr::read(record_reader &r) {
    // The two prototype tables are replaced whole, while parameters is filled in place, so read()
    // expects it to be empty.
    ansi_proto = read_table(r);
    kr_proto = read_table(r);
    loaded = r.boolean();
    for (size_t n = r.checked_count(r.integer(), 8); n > 0; n--) {
        auto &routines = parameters[r.integer()];
        for (size_t k = r.checked_count(r.integer(), 8); k > 0; k--) {
            // The seed is read in a statement of its own: in one assignment the right side, the
            // text, would be read before the index.
            int32_t seed = r.integer();
            routines[seed] = r.string();
        }
    }
}
