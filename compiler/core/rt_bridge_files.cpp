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

const char *c_text(const std::string &s) { return s.c_str(); }

}  // namespace

void rt_bridge::raise_io_error(const std::string &routine, const std::string &path) {
    rescued([&] { OS_raise_io_error(c_text(routine), c_text(path)); });
    std::abort();  // OS_raise_io_error never returns
}

bool rt_bridge::file_exists(const std::string &path) {
    return rescued_test([&] { return RTFS_file_exists(c_text(path)) != 0; });
}

bool rt_bridge::cluster_exists(const std::string &path) {
    return rescued_test([&] { return RTFS_cluster_exists(c_text(path)) != 0; });
}

bool rt_bridge::is_plain_file(const std::string &path) {
    return rescued_test([&] { return OS_is_plain_file(OS_path(c_text(path))) != 0; });
}

bool rt_bridge::has_readperm(const std::string &path) {
    return rescued_test([&] { return RTFS_file_exists(c_text(path)) && RTFS_has_readperm(c_text(path)); });
}

bool rt_bridge::has_listperm(const std::string &path) {
    return rescued_test([&] { return RTFS_cluster_exists(c_text(path)) && RTFS_has_listperm(c_text(path)); });
}

void rt_bridge::add_file(const std::string &path, const std::string &rights) {
    rescued([&] { RTFS_add_file(c_text(path), c_text(rights)); });
}

void rt_bridge::add_cluster(const std::string &path, const std::string &rights) {
    rescued([&] { RTFS_add_cluster(c_text(path), c_text(rights)); });
}

std::string rt_bridge::absolute_path(const std::string &path) {
    return rescued_text([&] { return RTFS_absolute_path(c_text(path)); });
}

std::string rt_bridge::path_name(const std::string &directory, const std::string &name) {
    return rescued_text([&] { return RTFS_path_join(c_text(directory), c_text(name)); });
}

std::string rt_bridge::path_suffix(const std::string &path) {
    return rescued_text([&] { return RTFS_path_suffix(c_text(path)); });
}

// A file the file manager still buffers is looked at with its bytes written out; a failure to
// write them raises.
rt_bridge::path_status rt_bridge::status(const std::string &path) {
    rescued([&] { RTFM_flush_path(c_text(path)); });
    path_status s;
    BOOLEAN cluster = 0;
    s.exists = rescued_test([&] { return OS_status(OS_path(c_text(path)), &s.size, &cluster) == 1; });
    s.cluster = s.exists && cluster;
    return s;
}

// The size is cut to an INTEGER as the library's file_count gives it.
std::pair<double, int64_t> rt_bridge::file_status(const std::string &path) {
    REAL time = 0;
    int64_t size = 0;
    rescued([&] {
        RTFM_flush_path(c_text(path));
        char *p = OS_path(c_text(path));
        if (OS_stat(p, &size, &time, nullptr) != 0) OS_raise_io_error("file_time", p);
    });
    return {time, static_cast<INTEGER>(size)};
}

// The buffer is made before the rescued calls, so no frame between a raise
// and its rescue entry holds an object with a destructor.
std::string rt_bridge::read_file(const std::string &path) {
    INTEGER handle = 0, size = 0;
    rescued([&] {
        handle = RTFM_open(c_text(path), "r", false);
        size = RTFM_file_size(handle);
    });
    // One byte more than the file, so that the line end a class text gets needs no copy.
    std::string text;
    text.reserve(static_cast<std::size_t>(size) + 1);
    text.resize(static_cast<std::size_t>(size));
    INTEGER got = 0;
    closing(handle, [&] { got = RTFM_read(handle, text.data(), size); });
    text.resize(static_cast<std::size_t>(got));
    return text;
}

std::vector<std::string> rt_bridge::file_list(const std::string &path) {
    std::vector<std::string> names;
    rescued([&] { RTFS_open_cluster(c_text(path), true); });
    try {
        for (;;) {
            const char *name = nullptr;
            rescued([&] { name = RTFS_read_cluster(); });
            if (name == nullptr) break;
            names.emplace_back(name);
        }
    } catch (const ulc_exception &) {
        rescued([] { RTFS_close_cluster(); });
        throw;
    }
    rescued([] { RTFS_close_cluster(); });
    return names;
}
