// The times at which files were last written, each file asked of the system once: the headers
// that many C files include are looked at once in a build.
#pragma once
#include <ctime>
#include <optional>
#include <string>
#include <unordered_map>

class file_times {
public:
    // Nothing when the file is not there.
    std::optional<timespec> written(const std::string &path);

private:
    std::unordered_map<std::string, std::optional<timespec>> known;
};

// True when a is after b.
bool later(const timespec &a, const timespec &b);
