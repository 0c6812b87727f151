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
        reset_cache();
    }
    opened = true;
}

void sigdb::close() {
    if (opened) {
        db->close();
        db.reset();
    }
    opened = false;
}

void sigdb::put(const persistent &signature, int32_t index) {
    db->put(index, signature);
    cache.erase(index);
    mgrs::edbase().set_group_changed();
}

// The cache keeps the stored bytes: every read builds a new graph, so callers may change
// the signature they get without touching the stored one.
std::shared_ptr<persistent> sigdb::item(int32_t index) {
    auto hit = cache.find(index);
    if (hit != cache.end()) return db->decode(hit->second);
    std::vector<uint8_t> bytes = db->bytes(index);
    if (bytes.empty()) return nullptr;
    reset_cache();
    auto signature = db->decode(bytes);
    cache.emplace(index, std::move(bytes));
    return signature;
}

void sigdb::reset_cache() {
    if (cache.size() > cache_limit) cache.clear();
}
