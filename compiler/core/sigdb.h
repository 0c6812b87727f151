// The signature store shared by the short-form and flat-form stores: signature records under
// integer indexes in the group directory, with a small cache of the records last read.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "record_codec.h"

class object_file;

class sigdb {
public:
    // Large enough for the signatures of the classes one pass works on at a time,
    // small enough that the cache never holds a large part of the file.
    static constexpr size_t cache_limit = 512;

    sigdb();
    ~sigdb();
    void make();
    void close();
    // Stores the signature at once; the cached copy of the index is dropped.
    void put(const persistent &signature, int32_t index);
    // A new copy of the signature stored under index; null when none is stored.
    std::shared_ptr<persistent> item(int32_t index);
    void reset_cache();
    size_t cached() const { return cache.size(); }

private:
    std::map<int32_t, std::vector<uint8_t>> cache;
    std::unique_ptr<object_file> db;
    bool opened = false;
};
