// The bridge's calls for output files: a text compared with its target, and a fresh file
// written beside the target and renamed over it.
#include <cerrno>
#include <cstring>
#include <memory>

#include "eiffel.h"
#include "rt_bridge.h"
// The library's internal header has no C++ linkage block of its own.
extern "C" {
#include "runtime.h"
}

namespace {

// The six characters that the system's safe call replaces in a temporary name.
constexpr const char temp_pattern[] = "XXXXXX";
constexpr size_t temp_pattern_size = sizeof temp_pattern - 1;

}  // namespace

int32_t rt_bridge::output_create(const std::string &target, std::string &temp_path) {
    std::string directory = path_prefix(target);
    std::string name = path_name(directory, std::string("ulc") + temp_pattern);
    // The system's name of the file, its room taken before the rescued call.
    std::string system_name;
    system_name.reserve(name.size() + 256);
    INTEGER handle = -1;
    rescued([&] {
        system_name.assign(OS_path(name.c_str()));
        handle = OS_mkstemp(system_name.data());
        if (handle < 0) OS_raise_io_error("temp_file", directory.c_str());
    });
    // The name as the caller writes paths, with the characters the system chose.
    name.replace(name.size() - temp_pattern_size, temp_pattern_size,
                 system_name, system_name.size() - temp_pattern_size, temp_pattern_size);
    temp_path = name;
    return handle;
}

void rt_bridge::output_write(int32_t handle, const std::string &temp_path, const char *bytes, size_t n,
                             int64_t offset) {
    rescued([&] {
        if (OS_pwrite(handle, bytes, static_cast<int64_t>(n), offset) != static_cast<int64_t>(n))
            OS_raise_io_error("write", temp_path.c_str());
    });
}

void rt_bridge::output_close(int32_t handle, const std::string &temp_path) {
    // The compiler never changes its umask, and reading it takes two calls of the system.
    static const INTEGER umask = OS_umask();
    rescued([&] {
        int error = 0;
        if (OS_fchmod(handle, 0666 & ~umask) != 0) error = errno;
        if (OS_close(handle) != 0 && error == 0) error = errno;
        if (error != 0) OS_raise_errno("close", temp_path.c_str(), error);
    });
}

void rt_bridge::output_abandon(int32_t handle, const std::string &temp_path) {
    if (handle >= 0) OS_close(handle);
    try {
        rescued([&] { OS_unlink(OS_path(temp_path.c_str())); });
    } catch (const ulc_exception &) {
        // A name that cannot be translated names no file that was made.
    }
}

int32_t rt_bridge::target_open(const std::string &path, int64_t &size) {
    INTEGER handle = -1;
    rescued([&] {
        RTFM_flush_path(path.c_str());
        handle = OS_open(OS_path(path.c_str()), OS_READ, 0, 0, &size);
        if (handle < 0) {
            if (errno == ENOENT) return;
            OS_raise_io_error("same", path.c_str());
        }
        if (size < 0) {
            int error = errno;
            OS_close(handle);
            OS_raise_errno("same", path.c_str(), error);
        }
    });
    return handle;
}

size_t rt_bridge::target_read(int32_t handle, const std::string &path, char *bytes, size_t n, int64_t offset) {
    int64_t got = 0;
    rescued([&] {
        got = OS_pread(handle, bytes, static_cast<int64_t>(n), offset);
        if (got < 0) OS_raise_io_error("same", path.c_str());
    });
    return static_cast<size_t>(got);
}

void rt_bridge::target_close(int32_t handle) {
    if (handle >= 0) OS_close(handle);
}

// A missing target holds nothing; one of another size is told apart without reading it.
bool rt_bridge::file_holds(const std::string &path, std::string_view bytes) {
    int64_t size = 0;
    int32_t handle = target_open(path, size);
    if (handle < 0) return false;
    bool same = size == static_cast<int64_t>(bytes.size());
    try {
        // Left uncleared: each read fills what is compared.
        constexpr size_t block_size = 65536;
        std::unique_ptr<char[]> block(new char[block_size]);
        for (int64_t offset = 0; same && offset < size;) {
            size_t n = target_read(handle, path, block.get(), block_size, offset);
            // A file that grew since it was opened holds more than the bytes.
            same = n > 0 && static_cast<int64_t>(n) <= size - offset &&
                    std::memcmp(block.get(), bytes.data() + offset, n) == 0;
            offset += static_cast<int64_t>(n);
        }
    } catch (...) {
        target_close(handle);
        throw;
    }
    target_close(handle);
    return same;
}

void rt_bridge::replace_file(const std::string &source, const std::string &target) {
    rescued([&] {
        const char *from = OS_path(source.c_str());
        const char *to = OS_path_second(target.c_str());
        if (OS_rename(from, to) != 0) OS_raise_io_error("rename", source.c_str());
    });
}
