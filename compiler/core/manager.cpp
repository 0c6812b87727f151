// Loading and saving a manager's whole state.
#include "manager.h"

#include <algorithm>

#include "object_file.h"
#include "rt_bridge.h"

std::shared_ptr<persistent> manager::retrieve(const std::string &path) {
    std::shared_ptr<persistent> old;
    if (!loaded && rt_bridge::file_exists(path)) {
        object_file f(path, object_file::existing);
        loaded_record = f.bytes(1);
        loaded_classes = f.class_entries();
        // Every save puts the record: a file without it lost its key index.
        if (loaded_record.empty()) throw damaged_record(path + ": the manager's record is missing");
        old = f.decode(loaded_record);
        f.close();
    }
    loaded = true;
    return old;
}

// A state encoded to the very bytes it was loaded from, with the ids of the file's own class
// table, is the stored one: the file stays as it is.
void manager::store(const std::string &path) {
    if (!loaded) return;
    loaded = false;
    if (!loaded_record.empty() && rt_bridge::file_exists(path) && !changed()) {
        loaded_record.clear();
        loaded_classes.clear();
        return;
    }
    if (!loaded_record.empty() && rt_bridge::file_exists(path)) {
        bool known = true;
        class_table old{[&](const std::string &name, const std::string &layout) {
                            auto at = std::find(loaded_classes.begin(), loaded_classes.end(),
                                                std::make_pair(name, layout));
                            known = known && at != loaded_classes.end();
                            return static_cast<int32_t>(at - loaded_classes.begin()) + 2;
                        },
                        [](int32_t) { return std::make_pair(std::string(), std::string()); }};
        bool same = record_writer(old).same_record(*this, loaded_record) && known;
        loaded_record.clear();
        loaded_classes.clear();
        if (same) return;
    }
    if (rt_bridge::file_exists(path)) object_file::remove(path);
    object_file f(path);
    f.put(1, *this);
    put_beside(f);
    f.close();
}
