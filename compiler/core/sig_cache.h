// The signatures decoded in a run, by index. An index is a seed, name code * 8192 + class code,
// and the signatures of one class lie together, ascending by index: the features a class uses
// come from a few classes, so their searches read a few arrays where a map read a bucket and
// its nodes for each, spread over the whole heap once the system is large.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "record_codec.h"

class sig_cache {
public:
    // The signature decoded under index; null when there is none.
    std::shared_ptr<const persistent> find(int32_t index) const;
    void put(int32_t index, std::shared_ptr<const persistent> signature);
    void erase(int32_t index);
    void clear();
    size_t size() const { return count; }

private:
    using entry = std::pair<int32_t, std::shared_ptr<const persistent>>;
    using group = std::vector<entry>;
    static size_t group_of(int32_t index);
    static group::const_iterator position(const group &g, int32_t index);

    std::vector<group> groups;  // by class code, each ascending by index
    size_t count = 0;
};
