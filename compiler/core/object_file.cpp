// The compiler's records in an object file of the run-time library.
#include "object_file.h"

#include "rt_bridge.h"

object_file::object_file(const std::string &path, mode m) : path(path) {
    handle = rt_bridge::object_file_open(path, m == truncate);
    classes.id_of = [this](const std::string &name, const std::string &layout) {
        return rt_bridge::object_file_class_id(handle, name, layout);
    };
    classes.name_of = [this](int32_t id) { return rt_bridge::object_file_class(handle, id); };
}

object_file::~object_file() {
    // A file left open by a failure is closed without raising again.
    if (handle != 0) {
        try {
            close();
        } catch (...) {}
    }
}

void object_file::put(int32_t key, const persistent &record) {
    rt_bridge::object_file_put(handle, key, record_writer(classes).encode(record));
}

std::shared_ptr<persistent> object_file::item(int32_t key) {
    std::vector<uint8_t> record = bytes(key);
    return record.empty() ? nullptr : decode(record);
}

std::vector<uint8_t> object_file::bytes(int32_t key) { return rt_bridge::object_file_get(handle, key); }

std::shared_ptr<persistent> object_file::decode(const std::vector<uint8_t> &record) {
    try {
        return record_reader(classes).decode(record.data(), record.size());
    } catch (const damaged_record &e) {
        throw damaged_record(path + ": " + e.what());
    }
}

// Every record is read back whole: its check value, its classes in the class table, their layouts.
void object_file::check() {
    for (int32_t key = 1, last = rt_bridge::object_file_count(handle); key <= last; key++) item(key);
}

void object_file::close() {
    int32_t h = handle;
    handle = 0;
    rt_bridge::object_file_close(h);
}
