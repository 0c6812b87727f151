// Loading and saving a manager's whole state.
#include "manager.h"

#include "object_file.h"
#include "rt_bridge.h"

std::shared_ptr<persistent> manager::retrieve(const std::string &path) {
    std::shared_ptr<persistent> old;
    if (!loaded && rt_bridge::file_exists(path)) {
        object_file f(path);
        old = f.item(1);
        f.close();
    }
    loaded = true;
    return old;
}

void manager::store(const std::string &path) {
    if (loaded) {
        loaded = false;
        if (rt_bridge::file_exists(path)) rt_bridge::delete_file(path);
        object_file f(path);
        f.put(1, *this);
        f.close();
    }
}
