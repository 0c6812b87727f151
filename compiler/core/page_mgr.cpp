// The page file of the relations and the numbering of its pages.
#include "page_mgr.h"

#include "object_file.h"
#include "page.h"
#include "rt_bridge.h"

static persistent_class<page_mgr> registered("page_mgr", "dirty_pages freelist nextpage");
static persistent_class<page_data> registered_data("_i_array", "area");

page_mgr::page_mgr() = default;
page_mgr::~page_mgr() = default;

void page_mgr::make(const std::string &state_path, const std::string &page_path) {
    nextpage = 1;
    freelist.clear();
    numbering_changed = true;
    if (rt_bridge::file_exists(state_path)) {
        object_file state(state_path, object_file::existing);
        if (auto old = std::dynamic_pointer_cast<page_mgr>(state.item(1))) {
            freelist = std::move(old->freelist);
            nextpage = old->nextpage;
            numbering_changed = false;
        }
        state.close();
    }
    dirty_pages.clear();
    pagefile = std::make_unique<object_file>(page_path);
}

int32_t page_mgr::new_page() {
    if (!freelist.empty()) {
        int32_t n = *freelist.begin();
        freelist.erase(freelist.begin());
        numbering_changed = true;
        return n;
    }
    numbering_changed = true;
    return nextpage++;
}

// A page handed over in this run is taken from the pages waiting to be written, so a page
// loaded again before the save never sees the older contents of the file.
std::vector<int32_t> page_mgr::read_page(int32_t n) {
    auto waiting = dirty_pages.find(n);
    if (waiting != dirty_pages.end()) return waiting->second;
    if (!pagefile) throw std::logic_error("relation page read after the page store was saved");
    auto data = std::dynamic_pointer_cast<page_data>(pagefile->item(n));
    if (!data || data->items.size() != 2 * page::capacity)
        throw damaged_record("relation page " + std::to_string(n) + " missing from the page file");
    return std::move(data->items);
}

void page_mgr::write_page(std::vector<int32_t> data, int32_t n) { dirty_pages[n] = std::move(data); }

void page_mgr::free_page(int32_t n) {
    if (freelist.insert(n).second) numbering_changed = true;
}

// Saved once per run, by edbase::close, after every owner flushed its relations.
void page_mgr::save(const std::string &state_path) {
    if (!pagefile) throw std::logic_error("page store saved twice in a run");
    page_data record;
    for (auto &[n, data] : dirty_pages) {
        record.items = std::move(data);
        pagefile->put(n, record);
    }
    pagefile->close();
    pagefile.reset();
    dirty_pages.clear();
    if (!numbering_changed && rt_bridge::file_exists(state_path)) return;
    object_file state(state_path, object_file::truncate);
    state.put(1, *this);
    state.close();
    numbering_changed = false;
}

void page_mgr::write(record_writer &w) const {
    w.integer(0);  // dirty_pages: always empty once the pages are written
    w.integers(std::vector<int32_t>(freelist.begin(), freelist.end()));
    w.integer(nextpage);
}

void page_mgr::read(record_reader &r) {
    if (r.integer() != 0) throw damaged_record("page manager stored with unwritten pages");
    auto numbers = r.integers();
    freelist = std::set<int32_t>(numbers.begin(), numbers.end());
    nextpage = r.integer();
    if (nextpage < 1 || (!freelist.empty() && (*freelist.begin() < 1 || *freelist.rbegin() >= nextpage)))
        throw damaged_record("page numbers out of bounds");
}
