// The signature store.
#include "sigdb.h"

#include "edbase.h"
#include "mgrs.h"
#include "object_file.h"

sigdb::sigdb() = default;
sigdb::~sigdb() = default;

void sigdb::make() {
    if (!opened) {
        db = std::make_unique<object_file>(mgrs::edbase().sig_path);
        cache.clear();
    }
    opened = true;
}

void sigdb::close() {
    if (opened) {
        db->close();
        db.reset();
    }
    cache.clear();
    opened = false;
}

void sigdb::put(const persistent &signature, int32_t index) {
    db->put(index, signature);
    cache.erase(index);
    mgrs::edbase().set_group_changed();
}

// Readers never change a signature (the substitutions build new type nodes), so one decoded
// graph serves them all.
std::shared_ptr<const persistent> sigdb::item(int32_t index) {
    if (auto hit = cache.find(index)) return hit;
    record_bytes bytes = db->bytes(index);
    if (bytes.empty()) return nullptr;
    std::shared_ptr<const persistent> signature = db->decode(bytes);
    cache.put(index, signature);
    return signature;
}
