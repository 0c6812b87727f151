// The compiler's records in an object file of the run-time library.
#include "object_file.h"

#include <map>
#include <utility>

#include "edbase.h"
#include "mgrs.h"
#include "rt_bridge.h"

static std::map<std::string, object_file::space> &spaces() {
    static std::map<std::string, object_file::space> by_path;
    return by_path;
}

void object_file::record_space(const std::string &path, std::optional<space> s) {
    if (s)
        spaces()[path] = *s;
    else
        spaces().erase(path);
}

std::optional<object_file::space> object_file::recorded_space(const std::string &path) {
    auto at = spaces().find(path);
    if (at == spaces().end()) return std::nullopt;
    return at->second;
}

void object_file::remember_space(const std::string &path, int32_t h) {
    auto [used, live] = rt_bridge::object_file_known_space(h);
    record_space(path, live < 0 ? std::nullopt : std::optional<space>({used, live}));
}

static void close_quietly(int32_t h) {
    if (h == 0) return;
    try {
        rt_bridge::object_file_close(h);
    } catch (...) {}
}

void object_file::changing() { mgrs::edbase().before_change(); }

// Opening a file that exists changes nothing, making or emptying one does. (An existing empty
// file would get its header as it opens: a trusted directory holds none.)
object_file::object_file(const std::string &path, mode m) : path(path) {
    bool fresh = m == truncate || (m == keep && !rt_bridge::file_exists(path));
    if (fresh) changing();
    handle = rt_bridge::object_file_open(path, fresh, m == truncate);
    if (auto s = recorded_space(path); s && rt_bridge::object_file_known_space(handle).first == s->used)
        rt_bridge::object_file_assume_live(handle, s->live);
    // A class the table lacks is entered into it, which writes the file.
    classes.id_of = [this](const std::string &name, const std::string &layout) {
        if (int32_t id = rt_bridge::object_file_find_class_id(handle, name)) return id;
        changing();
        return rt_bridge::object_file_class_id(handle, name, layout);
    };
    classes.name_of = [this](int32_t id) { return rt_bridge::object_file_class(handle, id); };
}

// A file left open by a failure is closed as it is, without raising again.
object_file::~object_file() { close_quietly(handle); }

void object_file::remove(const std::string &path) {
    changing();
    rt_bridge::delete_file(path);
}

void object_file::put(int32_t key, const persistent &record) {
    changing();
    struct file_sink : record_sink {
        int32_t handle, key;
        file_sink(int32_t handle, int32_t key) : handle(handle), key(key) {}
        void begin(int32_t objects, int32_t length) override {
            rt_bridge::object_file_begin_record(handle, key, objects, length);
        }
        void write(const uint8_t *bytes, size_t n) override { rt_bridge::object_file_write(bytes, n); }
    } sink(handle, key);
    record_writer(classes).encode(record, sink);
    rt_bridge::object_file_end_record();
    written = true;
}

// The record is decoded as it is read, so its bytes are never held whole beside the graph.
std::shared_ptr<persistent> object_file::item(int32_t key) {
    int32_t objects = 0, length = 0;
    if (!rt_bridge::object_file_open_record(handle, key, objects, length)) return nullptr;
    struct file_source : record_source {
        void read(uint8_t *bytes, size_t n) override { rt_bridge::object_file_read(bytes, n); }
    } source;
    try {
        return record_reader(classes).decode(objects, static_cast<size_t>(length), source);
    } catch (const damaged_record &e) {
        throw damaged_record(path + ": " + e.what());
    }
}

record_bytes object_file::bytes(int32_t key) { return rt_bridge::object_file_get(handle, key); }

std::shared_ptr<persistent> object_file::decode(const record_bytes &record) {
    try {
        return record_reader(classes).decode(record.data(), record.size());
    } catch (const damaged_record &e) {
        throw damaged_record(path + ": " + e.what());
    }
}

bool object_file::same_record(const persistent &record, const record_bytes &bytes) {
    return record_writer(classes).same_record(record, bytes);
}

std::vector<int32_t> object_file::keys() { return rt_bridge::object_file_keys(handle); }

std::vector<std::pair<std::string, std::string>> object_file::class_entries() {
    std::vector<std::pair<std::string, std::string>> entries;
    for (int32_t id = 2, last = rt_bridge::object_file_last_class_id(handle); id <= last; id++)
        entries.push_back(classes.name_of(id));
    return entries;
}

// Every record is read whole with its check value, and every class of the table must be one
// this compiler reads, with the same layout. The graphs are not rebuilt here: damage that only
// a graph shows cannot have kept the check value, and a reader that still meets it raises.
void object_file::check() {
    for (int32_t key : keys()) {
        record_bytes record = bytes(key);
        if (!record_sound(record.data(), record.size()))
            throw damaged_record(path + ": record check value differs");
    }
    for (const auto &[name, layout] : class_entries()) {
        try {
            known_class(name, layout);
        } catch (const damaged_record &e) {
            throw damaged_record(path + ": " + e.what());
        }
    }
}

// Compaction only saves space: a part of the file that no reader needs but that the walk finds
// damaged, or a copy that cannot be written, leaves the file as it is.
void object_file::close() {
    int32_t h = std::exchange(handle, 0);
    bool wasteful = false;
    if (std::exchange(written, false)) {
        try {
            auto [used, live] = rt_bridge::object_file_space(h);
            wasteful = used - live > live;
        } catch (const ulc_exception &) {}
    }
    if (wasteful) {
        compact(h);
    } else {
        remember_space(path, h);
        rt_bridge::object_file_close(h);
    }
}

// The copy goes to a new file beside the old one and is renamed over it only once complete and
// closed, so an interruption leaves the old file whole. While another handle still has the old
// file open, the copy is dropped: that handle would go on writing to the replaced file.
void object_file::compact(int32_t h) {
    changing();
    std::string fresh = path + ".new";
    int32_t copy = 0;
    bool copied = false;
    try {
        copy = rt_bridge::object_file_open(fresh, true, true);
        rt_bridge::object_file_copy(h, copy);
        remember_space(fresh, copy);
        rt_bridge::object_file_close(std::exchange(copy, 0));
        copied = true;
    } catch (const ulc_exception &) {
        close_quietly(copy);
    }
    remember_space(path, h);
    rt_bridge::object_file_close(h);
    if (copied && !rt_bridge::file_is_open(path)) {
        rt_bridge::replace_file(fresh, path);
        record_space(path, recorded_space(fresh));
    } else if (rt_bridge::file_exists(fresh)) {
        rt_bridge::delete_file(fresh);
    }
    record_space(fresh, std::nullopt);
}
