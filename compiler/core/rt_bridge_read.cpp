// The bridge's calls that read whole files and cluster listings.
#include "eiffel.h"
#include "rt_bridge.h"

namespace {

// The pointer is into the caller's string, so it holds only while that string lives unchanged.
const char* c_text(const std::string& s) { return s.c_str(); }

} // namespace

// A raise from either library call counts as "not readable", so callers get an answer and no
// ulc_exception. The permission is asked for only once the file is known to exist.
bool rt_bridge::has_readperm(const std::string& path) {
    bool readable = false;
    try {
        rescued([&] { readable = RTFS_file_exists(c_text(path)) && RTFS_has_readperm(c_text(path)); });
    } catch (const ulc_exception&) {
        return false;
    }
    return readable;
}

// Answers as has_readperm does, but for a cluster: a raise gives false.
bool rt_bridge::has_listperm(const std::string& path) {
    bool listable = false;
    try {
        rescued([&] { listable = RTFS_cluster_exists(c_text(path)) && RTFS_has_listperm(c_text(path)); });
    } catch (const ulc_exception&) {
        return false;
    }
    return listable;
}

std::string rt_bridge::path_suffix(const std::string& path) {
    return rescued_text([&] { return RTFS_path_suffix(c_text(path)); });
}

// The buffer is made before the rescued calls, so no frame between a raise
// and its rescue entry holds an object with a destructor.
std::string rt_bridge::read_file(const std::string& path) {
    INTEGER handle = 0, size = 0;
    rescued([&] {
        handle = RTFM_open(c_text(path), "r", false);
        size = RTFM_file_size(handle);
    });
    // Sized up front because RTFM_read writes straight into the string's own storage.
    std::string text(static_cast<std::size_t>(size), '\0');
    INTEGER got = 0;
    try {
        rescued([&] { got = RTFM_read(handle, text.data(), size); });
    } catch (const ulc_exception&) {
        // The handle is closed before the exception goes on to the caller.
        rescued([&] { RTFM_close(handle); });
        throw;
    }
    rescued([&] { RTFM_close(handle); });
    // Cut to what was read: with size 100 and got 80, the last 20 zero bytes go.
    text.resize(static_cast<std::size_t>(got));
    return text;
}

// The read and close calls take no handle, so the open cluster is state kept by the library
// between the calls.
std::vector<std::string> rt_bridge::file_list(const std::string& path) {
    std::vector<std::string> names;
    rescued([&] { RTFS_open_cluster(c_text(path), true); });
    try {
        for (;;) {
            const char* name = nullptr;
            rescued([&] { name = RTFS_read_cluster(); });
            // A null name ends the listing.
            if (name == nullptr) break;
            names.emplace_back(name);
        }
    } catch (const ulc_exception&) {
        rescued([] { RTFS_close_cluster(); });
        throw;
    }
    rescued([] { RTFS_close_cluster(); });
    return names;
}
