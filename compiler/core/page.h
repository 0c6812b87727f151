// One disk page of a relation: up to 128 (key, value) pairs, sorted by key and then
// by value, without duplicates; further pairs of the same slot go to overflow pages.
#pragma once
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "record_codec.h"

class page : public persistent {
public:
    static constexpr int32_t capacity = 128;
    // A pair as one number that sorts as the pair does: key, then value, each signed.
    static uint64_t order_key(int32_t x, int32_t y) {
        return static_cast<uint64_t>(static_cast<uint32_t>(x) ^ 0x80000000u) << 32 |
                (static_cast<uint32_t>(y) ^ 0x80000000u);
    }

    int32_t count = 0;
    std::vector<int32_t> data;  // the pairs as 256 integers, empty while not loaded
    bool dirty = false;
    bool found = false;
    int32_t index = 0;
    bool loaded = false;
    std::shared_ptr<page> overflow;
    int32_t pagenr = 0;

    void make();
    void search(int32_t x, int32_t y);
    bool has(int32_t x, int32_t y);
    // Puts the pair into the chain; false when the chain already held it.
    bool put(int32_t x, int32_t y);
    // Puts a pair that the chain does not hold into this page, which has room.
    void insert(int32_t x, int32_t y);
    // Puts a pair greater than every pair of this page, which has room, at its end.
    void append(int32_t x, int32_t y);
    // Removes the pair from the chain; false when the chain did not hold it.
    bool remove(int32_t x, int32_t y);
    bool is_empty() const;
    std::vector<int32_t> item(int32_t x);
    void collect(int32_t x, std::vector<int32_t> &list);
    // Every pair of this page and its chain, appended to the list.
    void collect_all(std::vector<std::pair<int32_t, int32_t>> &list);
    // The pairs of this page alone.
    std::vector<std::pair<int32_t, int32_t>> pairs();
    void remove_class(int32_t code);
    void flush();
    // Hands the numbers of this page and its whole chain back to the page manager.
    void free_chain();

    const char *class_name() const override { return "page"; }
    void write(record_writer &w) const override;
    void read(record_reader &r) override;

private:
    void load();
    void insert_here(int32_t x, int32_t y);
    void delete_here();
    std::shared_ptr<page> remove_pruned(const std::shared_ptr<page> &self, int32_t x, int32_t y,
                                        bool &removed);
};
