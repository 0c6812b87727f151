// Codec of the compiler's persistent records (see record_codec.h for the layout).
#include "record_codec.h"

#include <algorithm>
#include <cstring>

std::map<std::string, persistent_class_info, std::less<>> &persistent_classes() {
    static std::map<std::string, persistent_class_info, std::less<>> classes;
    return classes;
}

const persistent_class_info &known_class(const std::string &name, const std::string &layout) {
    auto cls = persistent_classes().find(name);
    if (cls == persistent_classes().end())
        throw damaged_record("record of an unknown class \"" + name + "\"");
    if (cls->second.layout != layout)
        throw damaged_record("class \"" + name + "\" stored with another layout");
    return cls->second;
}

static constexpr size_t head_size = 12;

static constexpr uint32_t fnv_basis = 2166136261u, fnv_prime = 16777619u;

// FNV-1a over 32-bit words, going on from h: xor and multiplication by an odd number are both
// one-to-one, so a change of a single word always shows; the tail bytes are taken one by one.
static uint32_t check_of(uint32_t h, const uint8_t *data, size_t size) {
    size_t i = 0;
    for (; i + 4 <= size; i += 4) h = (h ^ static_cast<uint32_t>(RT_le32_get(data + i))) * fnv_prime;
    for (; i < size; i++) h = (h ^ data[i]) * fnv_prime;
    return h;
}

// The check value from that of the entries and the head's N.
static uint32_t with_count(uint32_t h, const uint8_t *head) {
    for (int i = 0; i < 4; i++) h = (h ^ head[i]) * fnv_prime;
    return h;
}

// Check value of a record: any change of one word of N or of the entries changes it.
// The head's size fields belong to the object file, which rewrites them; N is the codec's.
static uint32_t record_check(const uint8_t *data, size_t size) {
    return with_count(check_of(fnv_basis, data + head_size, size - head_size), data);
}

bool record_sound(const uint8_t *data, size_t size) {
    if (size < head_size + 8 || size % 4) return false;
    const uint8_t *c = data + size - 4;
    return static_cast<uint32_t>(RT_le32_get(c)) == record_check(data, size - 4);
}

// ====== Writing ======

// Entries are handed to the sink once this many bytes wait: large enough to spread the cost
// of a call, small enough to stay a trifle beside any graph worth streaming.
static constexpr size_t block_size = 65536;

uint32_t record_writer::walks = 0;

void record_writer::encode(const persistent &root, record_sink &sink) {
    measuring = numbering = true;
    length = 0;
    numbered = 0;
    walk = ++walks;
    write_entries(root, nullptr);
    measuring = numbering = false;
    uint8_t head[4];
    RT_le32_put(head, static_cast<uint32_t>(numbered));
    sink.begin(numbered, static_cast<int32_t>(head_size + length + 4));
    used = 0;
    check = fnv_basis;
    walk = ++walks;
    write_entries(root, &sink);
    check = with_count(check_of(check, bytes.data(), used), head);
    put_word(check);
    sink.write(bytes.data(), used);
}

// Both walks meet the objects in the same order, so the second finds them in the order of
// the numbers that the first gave.
void record_writer::write_entries(const persistent &root, record_sink *sink) {
    waiting.clear();
    enter(&root);
    for (int32_t n = 1; !waiting.empty(); n++) {
        const persistent *obj = waiting.front();
        waiting.pop_front();
        if (obj->stored_number != n) throw std::logic_error("a record's graph changed while it was written");
        const char *name = obj->class_name();
        auto known = classes.ids.find(name);
        int32_t id = known != classes.ids.end() ? known->second
                                                : classes.ids.emplace(name, class_id(name)).first->second;
        integer(id);
        obj->write(*this);
        pad();
        if (sink && used >= block_size) {
            check = check_of(check, bytes.data(), used);
            sink->write(bytes.data(), used);
            used = 0;
        }
    }
}

// The entries go to the buffer after room for the head, which is filled in once the object
// count and the length are known.
void record_writer::write_whole(const persistent &root) {
    numbering = true;
    numbered = 0;
    walk = ++walks;
    used = 0;
    room(head_size);
    write_entries(root, nullptr);
    numbering = false;
    uint8_t *head = bytes.data();
    auto whole = static_cast<uint32_t>(used + 4);
    RT_le32_put(head, static_cast<uint32_t>(numbered));
    RT_le32_put(head + 4, whole);
    RT_le32_put(head + 8, whole);
}

record_bytes record_writer::encode(const persistent &root) {
    write_whole(root);
    put_word(with_count(check_of(fnv_basis, bytes.data() + head_size, used - head_size), bytes.data()));
    bytes.resize(used);
    return std::move(bytes);
}

bool record_writer::same_record(const persistent &root, const record_bytes &record) {
    write_whole(root);
    return record.size() == used + 4 &&
            std::equal(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(used), record.begin());
}

int32_t record_writer::class_id(const std::string &name) {
    auto cls = persistent_classes().find(name);
    if (cls == persistent_classes().end()) throw std::logic_error("class \"" + name + "\" is not persistent");
    return classes.id_of(name, cls->second.layout);
}

// The buffer doubles as it fills, from a small start, so that a small record never takes the
// room of a whole block. Only the bytes written so far move to the new buffer.
void record_writer::grow(size_t n) {
    record_bytes larger(std::max(used + n, std::max<size_t>(256, 2 * bytes.size())));
    if (used > 0) std::memcpy(larger.data(), bytes.data(), used);
    bytes.swap(larger);
}

void record_writer::real(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    integer(static_cast<int32_t>(static_cast<uint32_t>(bits)));
    integer(static_cast<int32_t>(static_cast<uint32_t>(bits >> 32)));
}

void record_writer::string(std::string_view v) {
    integer(static_cast<int32_t>(v.size()));
    if (measuring)
        length += v.size();
    else if (!v.empty())
        std::memcpy(room(v.size()), v.data(), v.size());
    pad();
}

// The count and the elements in one piece of room.
void record_writer::integers(const std::vector<int32_t> &v) {
    if (measuring) {
        length += 4 * (v.size() + 1);
        return;
    }
    uint8_t *at = room(4 * (v.size() + 1));
    RT_le32_put(at, static_cast<uint32_t>(v.size()));
    for (size_t i = 0; i < v.size(); i++) RT_le32_put(at + 4 * (i + 1), static_cast<uint32_t>(v[i]));
}

// Entries start on a word, and the bytes waiting always start an entry.
void record_writer::pad() {
    if (measuring)
        length = (length + 3) & ~size_t{3};
    else
        while (used % 4) *room(1) = 0;
}

// ====== Reading ======

void record_reader::wait(const waiting &w) {
    if (in_order.empty() || in_order.back().n <= w.n) {
        in_order.push_back(w);
        return;
    }
    out_of_order.push_back(w);
    std::push_heap(out_of_order.begin(), out_of_order.end(),
                   [](const waiting &a, const waiting &b) { return a.n > b.n; });
}

void record_reader::made(const std::shared_ptr<persistent> &object) {
    int32_t n = static_cast<int32_t>(objects.size());
    for (; !in_order.empty() && in_order.front().n == n; in_order.pop_front())
        in_order.front().apply(in_order.front().slot, object);
    while (!out_of_order.empty() && out_of_order.front().n == n) {
        out_of_order.front().apply(out_of_order.front().slot, object);
        std::pop_heap(out_of_order.begin(), out_of_order.end(),
                      [](const waiting &a, const waiting &b) { return a.n > b.n; });
        out_of_order.pop_back();
    }
}

std::shared_ptr<persistent> record_reader::decode(int32_t objects_count, size_t length, record_source &from) {
    if (length < head_size + 8 || length % 4) throw damaged_record("record check value differs");
    source = &from;
    left = length - head_size - 4;
    check = fnv_basis;
    // A small record, most of them, takes a window of its own size.
    window = record_bytes(std::min(left, block_size) + 8);
    start = p = end = window.data();
    std::shared_ptr<persistent> root = read_objects(objects_count);
    uint8_t stored[4], head[4];
    from.read(stored, 4);
    RT_le32_put(head, static_cast<uint32_t>(objects_count));
    if (static_cast<uint32_t>(RT_le32_get(stored)) != with_count(check, head))
        throw damaged_record("record check value differs");
    window = {};
    return root;
}

// The bytes are read where they lie: nothing is left to come, and the check value is known
// to hold before the first object is made.
std::shared_ptr<persistent> record_reader::decode(const uint8_t *data, size_t size) {
    if (!record_sound(data, size)) throw damaged_record("record check value differs");
    source = nullptr;
    left = 0;
    start = p = data + head_size;
    end = data + size - 4;
    return read_objects(RT_le32_get(data));
}

std::shared_ptr<persistent> record_reader::read_objects(int32_t objects_count) {
    consumed = head_size;
    objects.clear();
    in_order.clear();
    out_of_order.clear();
    // Every entry takes at least its class id, so the count can never exceed the words left.
    size_t n = checked_count(objects_count, 4);
    if (n == 0) throw damaged_record("record without objects");
    count = objects_count;
    objects.reserve(n);
    for (size_t i = 0; i < n; i++) {
        entry = consumed + static_cast<size_t>(p - start);
        objects.push_back(maker(integer())());
        made(objects.back());
        objects.back()->read(*this);
        pad();
    }
    if (p != end || left != 0) throw damaged_record("bytes after the last object");
    std::shared_ptr<persistent> root = std::move(objects.front());
    objects = {};
    return root;
}

const std::function<std::shared_ptr<persistent>()> &record_reader::maker(int32_t id) {
    auto &makers = classes.makers;
    if (id >= 0 && static_cast<size_t>(id) < makers.size() && makers[static_cast<size_t>(id)])
        return *makers[static_cast<size_t>(id)];
    auto [name, layout] = classes.name_of(id);
    const auto &make = known_class(name, layout).make;
    // The id is one of the file's class table, so the list stays within the table's size.
    if (id < 0) return make;
    if (static_cast<size_t>(id) >= makers.size()) makers.resize(static_cast<size_t>(id) + 1);
    makers[static_cast<size_t>(id)] = &make;
    return make;
}

void record_reader::refill(size_t n) {
    if (left == 0) throw damaged_record("record ends inside an object");
    size_t kept = static_cast<size_t>(end - p);
    std::memmove(window.data(), p, kept);
    consumed += static_cast<size_t>(p - start);
    size_t k = std::min(left, block_size);
    source->read(window.data() + kept, k);
    // Blocks are whole words after the head, so the check value goes on word by word.
    check = check_of(check, window.data() + kept, k);
    left -= k;
    p = start;
    end = p + kept + k;
    if (kept + k < n) throw damaged_record("record ends inside an object");
}

size_t record_reader::checked_count(int32_t n, size_t element_size) {
    if (n < 0 || static_cast<size_t>(n) > (static_cast<size_t>(end - p) + left) / element_size)
        throw damaged_record("count larger than the record");
    return static_cast<size_t>(n);
}

double record_reader::real() {
    uint64_t lo = static_cast<uint32_t>(integer());
    uint64_t hi = static_cast<uint32_t>(integer());
    uint64_t bits = lo | hi << 32;
    double v;
    std::memcpy(&v, &bits, 8);
    return v;
}

// A string may be longer than the window: it is taken a window at a time.
std::string record_reader::string() {
    size_t n = checked_count(integer(), 1);
    std::string s;
    s.reserve(n);
    while (s.size() < n) {
        need(1);
        size_t k = std::min(n - s.size(), static_cast<size_t>(end - p));
        s.append(reinterpret_cast<const char *>(p), k);
        p += k;
    }
    pad();
    return s;
}

namespace {

// The words of a stretch of bytes as integers, for a vector made from them without clearing it first.
struct words {
    using iterator_category = std::random_access_iterator_tag;
    using value_type = int32_t;
    using difference_type = std::ptrdiff_t;
    using pointer = const int32_t *;
    using reference = int32_t;
    const uint8_t *at;
    int32_t operator*() const { return RT_le32_get(at); }
    words &operator++() {
        at += 4;
        return *this;
    }
    difference_type operator-(const words &o) const { return (at - o.at) / 4; }
    bool operator==(const words &o) const { return at == o.at; }
};

}  // namespace

// Elements that lie in the bytes at hand are taken together; the rest one by one as the
// window moves on.
std::vector<int32_t> record_reader::integers() {
    size_t n = checked_count(integer(), 4);
    if (static_cast<size_t>(end - p) >= 4 * n) {
        const uint8_t *first = p;
        p += 4 * n;
        return std::vector<int32_t>(words{first}, words{p});
    }
    std::vector<int32_t> v;
    v.reserve(n);
    while (v.size() < n) v.push_back(integer());
    return v;
}

void record_reader::not_boolean() { throw damaged_record("boolean neither true nor false"); }

void record_reader::pad() {
    size_t used = (consumed + static_cast<size_t>(p - start) - entry) % 4;
    if (used) {
        need(4 - used);
        p += 4 - used;
    }
}
