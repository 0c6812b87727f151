// The stored features of a class by name code: one array of (name, descriptor) pairs ascending
// by name. A search reads a few neighbouring entries where a tree read a node per level, each
// somewhere else on the heap; a class has some tens of features, so an insertion's move of the
// entries after it costs little.
#pragma once
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class fdesc;

class feature_table {
public:
    using entry = std::pair<int32_t, std::shared_ptr<fdesc>>;
    using iterator = std::vector<entry>::iterator;
    using const_iterator = std::vector<entry>::const_iterator;

    iterator begin() { return entries.begin(); }
    iterator end() { return entries.end(); }
    const_iterator begin() const { return entries.begin(); }
    const_iterator end() const { return entries.end(); }
    size_t size() const { return entries.size(); }
    void clear() { entries.clear(); }

    // The entry of the name; end() when there is none.
    iterator find(int32_t name);
    const_iterator find(int32_t name) const;
    size_t count(int32_t name) const { return find(name) != end() ? 1 : 0; }
    // The descriptor of a name the table holds.
    const std::shared_ptr<fdesc> &at(int32_t name) const;
    // The entry of the name, made with a null descriptor when there was none.
    std::shared_ptr<fdesc> &operator[](int32_t name) { return emplace(name, nullptr).first->second; }
    // Puts the pair when the table has no entry of the name; true when it was put.
    std::pair<iterator, bool> emplace(int32_t name, std::shared_ptr<fdesc> f);
    // Room for n entries: until it is used up, appending moves no entry.
    void reserve(size_t n) { entries.reserve(n); }
    // The descriptor of a new last entry, for a name greater than every other.
    std::shared_ptr<fdesc> &append(int32_t name) { return entries.emplace_back(name, nullptr).second; }
    // Removes the entries of the names, which are ascending and held by the table.
    void erase(const std::vector<int32_t> &names);

private:
    std::vector<entry> entries;
};
