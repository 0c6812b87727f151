// Numbers the relation pages and keeps them in one shared page file; changed pages
// are collected during the run and written together when the database is saved.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "record_codec.h"

class object_file;

class page_mgr : public persistent {
public:
    page_mgr();
    ~page_mgr() override;

    void make(const std::string &state_path, const std::string &page_path);
    int32_t new_page();
    std::vector<int32_t> read_page(int32_t n);
    void write_page(std::vector<int32_t> data, int32_t n);
    void free_page(int32_t n);
    void save(const std::string &state_path);
    // Pages handed over in this run and not yet written.
    size_t dirty_count() const { return dirty_pages.size(); }

    const char *class_name() const override { return "page_mgr"; }
    void write(record_writer &w) const override;
    void read(record_reader &r) override;

private:
    std::map<int32_t, std::vector<int32_t>> dirty_pages;
    std::set<int32_t> freelist;
    int32_t nextpage = 1;
    // A page was numbered or freed in this run, or the state has no file yet.
    bool numbering_changed = true;
    std::unique_ptr<object_file> pagefile;
};

// The record of one page in the page file: its 256 integers.
class page_data : public persistent {
public:
    std::vector<int32_t> items;
    const char *class_name() const override { return "_i_array"; }
    void write(record_writer &w) const override { w.integers(items); }
    void read(record_reader &r) override { items = r.integers(); }
};
