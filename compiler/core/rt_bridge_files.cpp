// The bridge's calls into the run-time library's file system.
#include <csignal>
#include <cstdlib>

#include "eiffel.h"
#include "rt_bridge.h"
// The library's internal header has no C++ linkage block of its own.
extern "C" {
#include "runtime.h"
}

namespace {

const char* c_text(const std::string& s) { return s.c_str(); }

} // namespace

void rt_bridge::raise_io_error(const std::string& routine, const std::string& path) {
    rescued([&] { OS_raise_io_error(c_text(routine), c_text(path)); });
    std::abort();  // OS_raise_io_error never returns
}

bool rt_bridge::file_exists(const std::string& path) {
    bool exists = false;
    try {
        rescued([&] { exists = RTFS_file_exists(c_text(path)) != 0; });
    } catch (const ulc_exception&) {
        return false;
    }
    return exists;
}

bool rt_bridge::cluster_exists(const std::string& path) {
    bool exists = false;
    try {
        rescued([&] { exists = RTFS_cluster_exists(c_text(path)) != 0; });
    } catch (const ulc_exception&) {
        return false;
    }
    return exists;
}

void rt_bridge::add_file(const std::string& path, const std::string& rights) {
    rescued([&] { RTFS_add_file(c_text(path), c_text(rights)); });
}

void rt_bridge::add_cluster(const std::string& path, const std::string& rights) {
    rescued([&] { RTFS_add_cluster(c_text(path), c_text(rights)); });
}

std::string rt_bridge::absolute_path(const std::string& path) {
    return rescued_text([&] { return RTFS_absolute_path(c_text(path)); });
}

std::string rt_bridge::path_name(const std::string& directory, const std::string& name) {
    return rescued_text([&] { return RTFS_path_join(c_text(directory), c_text(name)); });
}
