// Persistence of the syntax-tree records: each record lists its fields once, in the alphabetical
// order of their names, and that one list writes the record, reads it back and names its layout.
#pragma once
#include <string>
#include <vector>

#include "record_codec.h"
#include "s_ref.h"

// A list of nodes is stored as its count followed by one reference per element.
class field_writer {
public:
    explicit field_writer(record_writer &w) : w(w) {}
    void operator()(const char *, const int &v) { w.integer(v); }
    void operator()(const char *, const bool &v) { w.boolean(v); }
    void operator()(const char *, const std::vector<int> &v) { w.integers(v); }
    template <class T> void operator()(const char *, const ref<T> &p) { w.ref(p); }
    template <class T> void operator()(const char *, const ref_list<T> &list) {
        w.integer(static_cast<int32_t>(list.size()));
        for (auto &p : list) w.ref(p);
    }

private:
    record_writer &w;
};

class field_reader {
public:
    explicit field_reader(record_reader &r) : r(r) {}
    void operator()(const char *, int &v) { v = r.integer(); }
    void operator()(const char *, bool &v) { v = r.boolean(); }
    void operator()(const char *, std::vector<int> &v) { v = r.integers(); }
    template <class T> void operator()(const char *, ref<T> &p) { r.ref(p); }
    // A list never holds Void: every element read must be there.
    template <class T> void operator()(const char *, ref_list<T> &list) {
        list.assign(r.checked_count(r.integer(), 4), nullptr);
        for (auto &p : list) r.ref_required(p);
    }

private:
    record_reader &r;
};

class field_names {
public:
    template <class V> void operator()(const char *name, const V &) {
        if (!layout.empty()) layout += ' ';
        layout += name;
    }
    std::string layout;
};

// The three routines of a persistent record whose class has a static template fields (self, io).
#define S_PERSISTENT(T)                                                                                      \
    const char *class_name() const override { return #T; }                                                   \
    void write(record_writer &w) const override {                                                            \
        field_writer io(w);                                                                                  \
        fields(*this, io);                                                                                   \
    }                                                                                                        \
    void read(record_reader &r) override {                                                                   \
        field_reader io(r);                                                                                  \
        fields(*this, io);                                                                                   \
    }

// Registers a record class under its name, with the layout its field list gives.
template <class T> struct s_persistent_class {
    explicit s_persistent_class(const char *name) {
        T sample;
        field_names names;
        T::fields(sample, names);
        persistent_class<T> registered(name, names.layout.c_str());
    }
};
