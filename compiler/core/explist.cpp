// Export lists: their order, the export test, their stored form.
#include "explist.h"

#include <algorithm>

#include "class_mgr.h"
#include "mgrs.h"

static persistent_class<explist> registered("explist", "classes");

// An empty argument becomes the list of ANY alone, so no list made here is empty.
void explist::make(std::vector<int32_t> clients) {
    if (clients.empty()) clients.push_back(mgrs::any_class_code());
    // Sorting makes the order of the clients irrelevant: {7, 3} and {3, 7} compare equal. A
    // repeated code still counts, so {3, 3} differs from {3}.
    std::sort(clients.begin(), clients.end());
    classes = std::move(clients);
}

bool explist::has_client(int32_t cls) const {
    return std::any_of(classes.begin(), classes.end(),
                       [cls](int32_t x) { return mgrs::class_mgr().inherits_from(cls, x); });
}

int explist::compare(const explist &other) const {
    // Length decides before content, so {9} comes before {1, 2}.
    if (classes.size() != other.classes.size()) return classes.size() < other.classes.size() ? -1 : 1;
    for (size_t i = 0; i < classes.size(); i++)
        if (classes[i] != other.classes[i]) return classes[i] < other.classes[i] ? -1 : 1;
    return 0;
}

void explist::write(record_writer &w) const { w.integers(classes); }

void explist::read(record_reader &r) { classes = r.integers(); }
