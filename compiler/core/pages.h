// One direction of a relation: a hash directory of page chains, a key x in slot |x| mod modulus.
// The directory grows with the relation, so that a chain stays about a page long.
#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "chain_index.h"
#include "page.h"

class pages : public persistent {
public:
    int32_t modulus = 0;
    std::vector<std::shared_ptr<page>> slots;  // null where no page exists yet
    bool changed = false;  // a pair was added or removed in this run; not stored

    void make(int32_t n);
    void put(int32_t x, int32_t y);
    void remove(int32_t x, int32_t y);
    // The values of x, ascending; empty when there are none.
    std::vector<int32_t> item(int32_t x);
    void remove_class(int32_t code);
    void flush();
    int32_t hash(int32_t x) const;
    const std::shared_ptr<page> &page_for(int32_t x) const { return slots[hash(x)]; }
    // The number of pairs.
    int32_t size();

    const char *class_name() const override { return "pages"; }
    void write(record_writer &w) const override;
    void read(record_reader &r) override;

private:
    int32_t pairs = -1;  // not stored: counted from the pages' counts at the first need
    // Indexes of the long chains, by slot; not stored, dropped where a chain is rebuilt.
    std::unordered_map<int32_t, std::unique_ptr<chain_index>> long_chains;
    // The index of the slot's chain once the chain is long, else null.
    chain_index *index_of(int32_t slot);
    // Puts the pair into its slot's chain; false when the chain already held it.
    bool place(int32_t x, int32_t y);
    void grow();
};
