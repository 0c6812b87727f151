#include "rt_bridge.h"

#include <csetjmp>
#include <csignal>
#include <cstddef>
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

// ====== Start of the compiler's run ======

namespace {

// The attributes of the two classes in name order, as the library lays them out.
struct string_attributes {
    INTEGER count;
    INTEGER h_code;
    OBJREF special;
};

struct character_area_attributes {
    INTEGER count;
    CHARACTER exchg;
    BOOLEAN lit;
    POINTER store;
};

ECDESC string_class, expanded_string_class, area_class, expanded_area_class;

void string_references(OBJREF object) { static_cast<string_attributes*>(object)->special = VOIDREF; }

// What a class's set-up routine does: fills the descriptor and its
// expanded twin and registers both.
void set_up(ECDESC& cd, ECDESC& ecd, INTEGER number, INTEGER size, const char* name,
            const char* letters, INTEGER* offsets, const char** names, INTEGER* references,
            void (*initialiser)(OBJREF)) {
    cd = ECDESC{};
    cd.f1 = number;
    cd.f3 = size;
    cd.f5 = references;
    cd.f9 = &ecd;
    cd.f12 = const_cast<char*>(name);
    cd.f13 = initialiser;
    cd.f14 = RT_null;
    cd.f20 = const_cast<char*>(letters);
    cd.f21 = offsets;
    cd.f22 = const_cast<char**>(names);
    ecd = cd;
    ecd.f6 = true;
    RTMM_notify(&cd, &ecd);
}

} // namespace

void rt_bridge::start(int argc, char** argv) {
    RT_start(argc, argv);
    static INTEGER string_offsets[] = {offsetof(string_attributes, count),
                                       offsetof(string_attributes, h_code),
                                       offsetof(string_attributes, special)};
    static const char* string_names[] = {"count", "h_code", "special"};
    static INTEGER string_refs[] = {offsetof(string_attributes, special), -1};
    static INTEGER area_offsets[] = {offsetof(character_area_attributes, count),
                                     offsetof(character_area_attributes, exchg),
                                     offsetof(character_area_attributes, lit),
                                     offsetof(character_area_attributes, store)};
    static const char* area_names[] = {"count", "exchg", "lit", "store"};
    set_up(string_class, expanded_string_class, 1, sizeof(string_attributes), "string", " iio",
           string_offsets, string_names, string_refs, string_references);
    set_up(area_class, expanded_area_class, 2, sizeof(character_area_attributes), "_c_zor_spec",
           " icbp", area_offsets, area_names, nullptr, nullptr);
    RTMM_run();
}

// ====== Signals and exit status ======

void rt_bridge::catch_signal(int code) { RT_catch_signal(code); }

int rt_bridge::last_signal() { return RT_last_signal(); }

void rt_bridge::set_exit_code(int code) { RT_set_exit_code(code); }
