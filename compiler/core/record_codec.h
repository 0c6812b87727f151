// Codec of the compiler's persistent records: turns a graph of C++ records into the bytes
// of one object-file record and back. The object file keeps the bytes; this codec gives them meaning.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "le_words.h"
#include "record_bytes.h"

class record_writer;
class record_reader;

// A record that can be stored. Each class writes its attributes in the alphabetical
// order of their names, and reads them back in the same order.
class persistent {
public:
    virtual ~persistent() = default;
    virtual const char *class_name() const = 0;
    virtual void write(record_writer &w) const = 0;
    virtual void read(record_reader &r) = 0;

private:
    friend class record_writer;
    // The object's number in the record being written, valid in the writer's walk stored_walk.
    // Kept in the object, not in a table beside the graph: a class text's tree has about one
    // object for every six bytes of text, and a table entry would cost more than most of them.
    mutable int32_t stored_number = 0;
    mutable uint32_t stored_walk = 0;
};

// Raised for record bytes that cannot have been written by the codec: a bad check value,
// an entry past the end, an unknown class, a reference to a missing object or of the wrong class.
class damaged_record : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The file's class table as the codec sees it: a class name and its layout (the names of
// its attributes) to a class id, and an id back to the stored name and layout.
struct class_table {
    std::function<int32_t(const std::string &name, const std::string &layout)> id_of;
    std::function<std::pair<std::string, std::string>(int32_t)> name_of;
    // What the writers and readers of the table looked up so far, kept with it since a class's
    // id never changes while its file is open: each record, most of a few objects, would
    // otherwise look up every one of its classes again. Class ids by the address of the
    // class's name (each class answers the same name text; a second copy of a name only costs
    // a second look-up); the maker of each id met, by id.
    mutable std::unordered_map<const char *, int32_t> ids;
    mutable std::vector<const std::function<std::shared_ptr<persistent>()> *> makers;
};

// Record layout, all numbers 32-bit little-endian: the object file's 12-byte head (object count N,
// stored size, plain length); N entries in object-number order (object 1 is the root), each the
// class id followed by the attributes, padded to a multiple of 4; a check value over N and the entries.
// A reference is the referent's object number, 0 for none; an object reached twice is stored once.
// Where a record goes as it is encoded: its object count and whole length first, then its
// bytes after the 12-byte head, in order, in pieces of whole words.
class record_sink {
public:
    virtual ~record_sink() = default;
    virtual void begin(int32_t objects, int32_t length) = 0;
    virtual void write(const uint8_t *bytes, size_t n) = 0;
};

// A record for a sink is encoded in two walks over the graph: the first numbers the objects and
// adds up the length, the second hands the bytes to the sink a block at a time, so that a large
// graph is never held a second time as one buffer of bytes. A whole record, wanted as one buffer
// anyway, is encoded in one walk that numbers the objects as it meets them. Each walk keeps
// only the objects met but not yet written, never a list of the whole graph.
class record_writer {
public:
    explicit record_writer(const class_table &classes) : classes(classes) {}
    void encode(const persistent &root, record_sink &sink);
    // The whole record, its head first.
    record_bytes encode(const persistent &root);
    // Whether the record, one whose check value holds, is the graph's encoding: the same object
    // count, length and entries, which give the same check value too, so that is not computed.
    bool same_record(const persistent &root, const record_bytes &record);

    // The writes of single fields are inlined wherever they are called: a stored class writes
    // many small fields, and a call would cost more than the write.
    [[gnu::always_inline]] void integer(int32_t v) {
        if (measuring)
            length += 4;
        else
            put_word(static_cast<uint32_t>(v));
    }
    [[gnu::always_inline]] void boolean(bool v) {
        if (measuring)
            length++;
        else
            *room(1) = v ? 1 : 0;
    }
    [[gnu::always_inline]] void character(char v) {
        if (measuring)
            length++;
        else
            *room(1) = static_cast<uint8_t>(v);
    }
    void real(double v);
    void string(std::string_view v);
    void integers(const std::vector<int32_t> &v);
    void ref(const persistent *p) {
        if (!p) {
            integer(0);
            return;
        }
        enter(p);
        integer(p->stored_number);
    }
    template <class T> void ref(const std::shared_ptr<T> &p) {
        ref(static_cast<const persistent *>(p.get()));
    }

private:
    void pad();
    [[gnu::always_inline]] void put_word(uint32_t v) { RT_le32_put(room(4), v); }
    int32_t class_id(const std::string &name);
    // Writes the entry of every object of the graph: only their length while measuring.
    void write_entries(const persistent &root, record_sink *sink);
    // The head and the entries of the whole record in the buffer, in one walk.
    void write_whole(const persistent &root);
    // Queues an object that this walk has not met yet, numbering it when the walk numbers.
    void enter(const persistent *p) {
        if (p->stored_walk == walk) return;
        if (numbering) p->stored_number = ++numbered;
        p->stored_walk = walk;
        waiting.push_back(p);
    }
    const class_table &classes;
    bool measuring = false;
    bool numbering = false;  // the walk gives the objects their numbers
    size_t length = 0;  // bytes of the entries so far
    record_bytes bytes;  // entries not yet handed to the sink, in the first used bytes
    size_t used = 0;
    // The next n bytes of the buffer, to be written.
    [[gnu::always_inline]] uint8_t *room(size_t n) {
        if (used + n > bytes.size()) grow(n);
        uint8_t *at = bytes.data() + used;
        used += n;
        return at;
    }
    void grow(size_t n);
    uint32_t check = 0;  // check value of the entries handed to the sink
    // Walks of every writer so far: an object's number belongs to the walk that it carries.
    static uint32_t walks;
    uint32_t walk = 0;
    int32_t numbered = 0;  // objects numbered by the first walk
    std::deque<const persistent *> waiting;  // met by this walk, not yet written
};

// Where a record comes from as it is decoded: its bytes after the 12-byte head, in order.
class record_source {
public:
    virtual ~record_source() = default;
    virtual void read(uint8_t *bytes, size_t n) = 0;
};

// A record is decoded as its bytes come, a block at a time, and each reference is set as soon
// as its object is made, so that a large record is held neither whole as bytes nor beside a
// list of its references. Its check value is compared once the last block is in: a record that
// fails raises, and the graph made so far is dropped.
class record_reader {
public:
    explicit record_reader(const class_table &classes) : classes(classes) {}
    // The record of that object count and whole length, from its source.
    std::shared_ptr<persistent> decode(int32_t objects, size_t length, record_source &source);
    // The record whole, its head first; the bytes are read in place, not copied.
    std::shared_ptr<persistent> decode(const uint8_t *data, size_t size);

    // Inlined wherever they are called, as the writes are.
    [[gnu::always_inline]] int32_t integer() {
        need(4);
        int32_t v = RT_le32_get(p);
        p += 4;
        return v;
    }
    [[gnu::always_inline]] bool boolean() {
        need(1);
        uint8_t v = *p++;
        if (v > 1) not_boolean();
        return v == 1;
    }
    [[gnu::always_inline]] char character() {
        need(1);
        return static_cast<char>(*p++);
    }
    double real();
    std::string string();
    std::vector<int32_t> integers();
    template <class T> void ref(std::shared_ptr<T> &slot) { ref(slot, false); }
    // A reference that the record's class never leaves empty.
    template <class T> void ref_required(std::shared_ptr<T> &slot) { ref(slot, true); }
    template <class T> void ref(std::shared_ptr<T> &slot, bool required) {
        int32_t n = integer();
        if (n == 0 && required) throw damaged_record("missing reference");
        if (n == 0) {
            slot.reset();
            return;
        }
        if (n < 0 || n > count) throw damaged_record("reference to a missing object");
        if (static_cast<size_t>(n) <= objects.size())
            set<T>(&slot, objects[static_cast<size_t>(n) - 1]);
        else
            wait({&slot, n, &set<T>});
    }
    // Number of elements a count read from the record may claim: never more than the bytes left.
    size_t checked_count(int32_t n, size_t element_size);

private:
    // A reference to an object not yet made.
    struct waiting {
        void *slot;
        int32_t n;
        void (*apply)(void *slot, const std::shared_ptr<persistent> &object);
    };
    // Most references name an object of exactly the slot's class, told by a comparison of
    // type identities, which costs far less than the search of a dynamic cast.
    template <class T> static void set(void *at, const std::shared_ptr<persistent> &object) {
        auto &target = *static_cast<std::shared_ptr<T> *>(at);
        if (typeid(*object) == typeid(T))
            target = std::static_pointer_cast<T>(object);
        else
            target = std::dynamic_pointer_cast<T>(object);
        if (!target) throw damaged_record("reference of the wrong class");
    }
    void wait(const waiting &w);
    // Sets every waiting reference to the object just made.
    void made(const std::shared_ptr<persistent> &object);
    // The objects from the first entry on; the root, once every reference is set.
    std::shared_ptr<persistent> read_objects(int32_t objects);
    [[gnu::always_inline]] void need(size_t n) {
        if (static_cast<size_t>(end - p) < n) refill(n);
    }
    [[noreturn]] static void not_boolean();
    // Moves the next bytes of the record into the window, keeping the ones not yet read.
    void refill(size_t n);
    void pad();
    const class_table &classes;
    record_source *source = nullptr;
    int32_t count = 0;  // the record's object count
    size_t left = 0;    // bytes of the record not yet in the window, the check value included
    uint32_t check = 0;  // check value of the bytes that came into the window
    record_bytes window;
    // The bytes at hand, from start to end: the window's, or the whole record's after its head.
    const uint8_t *start = nullptr, *p = nullptr, *end = nullptr;
    size_t entry = 0;  // position in the record of the entry being read
    size_t consumed = 0;  // position in the record of the first byte at hand
    std::vector<std::shared_ptr<persistent>> objects;
    // The objects are numbered in the order of their first reference, so the references to
    // objects not yet made come mostly in the order of their numbers: those wait in a queue,
    // and the few that come out of order in a heap of the smallest number first.
    std::deque<waiting> in_order;
    std::vector<waiting> out_of_order;
    const std::function<std::shared_ptr<persistent>()> &maker(int32_t id);
};

// The classes a record may hold, by name; each persistent class registers itself once with
// its layout. A stored class whose layout differs is refused, never misread.
struct persistent_class_info {
    std::string layout;
    std::function<std::shared_ptr<persistent>()> make;
};
std::map<std::string, persistent_class_info, std::less<>> &persistent_classes();
// The registered class of that name; raises damaged_record when there is none or its layout differs.
const persistent_class_info &known_class(const std::string &name, const std::string &layout);

// Whether the bytes have the length of a record and its check value.
bool record_sound(const uint8_t *data, size_t size);

template <class T> struct persistent_class {
    persistent_class(const char *name, const char *layout) {
        persistent_classes()[name] = {layout, [] { return std::make_shared<T>(); }};
    }
};
