#include "rt_bridge.h"

#include <csetjmp>
#include <cstdlib>
#include <type_traits>
#include <utility>

#include "eiffel.h"
#include "runtime.h"

namespace {

const char* c_text(const std::string& s) { return s.c_str(); }

const CHARACTER* c_characters(const std::string& s) {
    return reinterpret_cast<const CHARACTER*>(s.c_str());
}

// The exception that the run-time library raised last, as the compiler's own.
[[noreturn]] void throw_last_raise() {
    throw ulc_exception(reinterpret_cast<const char*>(RTC4_last_routine()),
                        reinterpret_cast<const char*>(RTC4_last_tag()), RTC4_last_code());
}

// Runs a call into the run-time library inside a rescue entry of its own; a
// raise long-jumps back here and leaves as a ulc_exception. The frames
// between the setjmp and the C call hold nothing with a destructor: the call
// is a function pointer and a pointer to the caller's lambda.
void call_rescued(void (*call)(void*), void* data) {
    RT_jmp_buf* entry = RTC4_push();
    if (setjmp(entry) == 0) {
        call(data);
        RTC4_pop();
        return;
    }
    RTC4_pop();
    throw_last_raise();
}

template <class F>
void rescued(F&& f) {
    call_rescued([](void* data) { (*static_cast<std::remove_reference_t<F>*>(data))(); }, &f);
}

// A C text result of the run-time library, copied before the next call
// overwrites its buffer.
template <class F>
std::string rescued_text(F&& f) {
    const char* result = nullptr;
    rescued([&] { result = f(); });
    return result == nullptr ? std::string() : std::string(result);
}

} // namespace

void rt_bridge::raise(std::string_view routine, std::string_view tag, int code) {
    std::string r(routine), t(tag);
    RTC4_report(c_characters(r), c_characters(t), code, VOIDREF);
    throw ulc_exception(std::move(r), std::move(t), code);
}

void rt_bridge::raise_io_error(const std::string& routine, const std::string& path) {
    rescued([&] { OS_raise_io_error(c_text(routine), c_text(path)); });
    std::abort();
}

std::optional<std::string> rt_bridge::getenv(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    if (value == nullptr) return std::nullopt;
    return std::string(value);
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

void rt_bridge::catch_signal(int code) { RT_catch_signal(code); }

int rt_bridge::last_signal() { return RT_last_signal(); }

void rt_bridge::set_exit_code(int code) { RT_set_exit_code(code); }
