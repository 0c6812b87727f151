#include "rt_bridge.h"

#include <csetjmp>
#include <csignal>
#include <cstdlib>
#include <utility>

#include "eiffel.h"
// The library's internal header has no C++ linkage block of its own.
extern "C" {
#include "runtime.h"
}

namespace {

const CHARACTER* c_characters(const std::string& s) {
    return reinterpret_cast<const CHARACTER*>(s.c_str());
}

const char* c_text(const CHARACTER* s) { return reinterpret_cast<const char*>(s); }

} // namespace

// The frames between the setjmp and the C call hold nothing with a
// destructor: the call is a function pointer and a pointer to the caller's
// lambda, which captures by reference.
void rt_bridge::call_rescued(void (*call)(void*), void* data) {
    RT_jmp_buf* entry = RTC4_push();
    if (setjmp(entry) == 0) {
        call(data);
        RTC4_pop();
        return;
    }
    RTC4_pop();
    throw ulc_exception(c_text(RTC4_last_routine()), c_text(RTC4_last_tag()), RTC4_last_code());
}

void rt_bridge::raise(std::string_view routine, std::string_view tag, int code) {
    std::string r(routine), t(tag);
    RTC4_report(c_characters(r), c_characters(t), code, VOIDREF);
    throw ulc_exception(std::move(r), std::move(t), code);
}

std::optional<std::string> rt_bridge::getenv(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

void rt_bridge::catch_signal(int code) { RT_catch_signal(code); }

int rt_bridge::last_signal() { return RT_last_signal(); }

void rt_bridge::set_exit_code(int code) { RT_set_exit_code(code); }
