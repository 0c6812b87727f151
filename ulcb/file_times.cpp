/*
 * Looks up and compares modification times, keeping each answer for the life of the object.
 */
#include "file_times.h"

#include <sys/stat.h>

std::optional<timespec> file_times::written(const std::string &path) {
    // A missing file is remembered too, as an empty entry.
    auto [at, added] = known.try_emplace(path);
    if (added) {
        struct stat st;
        if (stat(path.c_str(), &st) == 0) at->second = st.st_mtim;
    }
    return at->second;
}

bool later(const timespec &a, const timespec &b) {
    return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}
