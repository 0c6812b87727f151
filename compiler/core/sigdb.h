// The signature store shared by the short-form and flat-form stores: signature records under
// integer indexes in the group directory, each decoded once in a run and then shared.
#pragma once
#include <cstdint>
#include <memory>

#include "record_codec.h"
#include "sig_cache.h"

class object_file;

class sigdb {
public:
    sigdb();
    ~sigdb();
    void make();
    void close();
    // Stores the signature at once; the decoded copy of the index is dropped.
    void put(const persistent &signature, int32_t index);
    // The signature stored under index, shared by every reader of the run until the index is
    // stored again; null when none is stored.
    std::shared_ptr<const persistent> item(int32_t index);
    size_t cached() const { return cache.size(); }

private:
    sig_cache cache;
    std::unique_ptr<object_file> db;
    bool opened = false;
};
