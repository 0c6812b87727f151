#include "rt_bridge.h"

#include <csetjmp>
#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <utility>

#include "eiffel.h"
#include "le_words.h"
// The library's internal header has no C++ linkage block of its own.
extern "C" {
#include "runtime.h"
}

namespace {

const CHARACTER *c_characters(const std::string &s) { return reinterpret_cast<const CHARACTER *>(s.c_str()); }

const char *c_text(const CHARACTER *s) { return reinterpret_cast<const char *>(s); }

}  // namespace

// The frames between the setjmp and the C call hold nothing with a
// destructor: the call is a function pointer and a pointer to the caller's
// lambda, which captures by reference. The bridge has no frame of its own,
// so after a raise it does what a rescuing routine's frame does: the chain
// ends where it ended before the call (the callbacks' frames below lie on
// the abandoned stack), and the collector hold-off and assertion nesting
// are what they were.
void rt_bridge::call_rescued(void (*call)(void *), void *data) {
    RTF *const last = RTMM_last_frame();
    const INTEGER stop = RTMM_stop, rec = EFrec;
    RT_jmp_buf *entry = RTC4_push();
    if (setjmp(entry) == 0) {
        call(data);
        RTC4_pop();
        return;
    }
    RTC4_pop();
    RTMM_cut_frames(last);
    RTMM_stop = stop;
    EFrec = rec;
    throw ulc_exception(c_text(RTC4_last_routine()), c_text(RTC4_last_tag()), RTC4_last_code());
}

void rt_bridge::raise(std::string_view routine, std::string_view tag, int code) {
    std::string r(routine), t(tag);
    RTC4_report(c_characters(r), c_characters(t), code, VOIDREF);
    throw ulc_exception(std::move(r), std::move(t), code);
}

std::string rt_bridge::explanation(int code) { return c_text(RTC4_explanation(code)); }

std::optional<std::string> rt_bridge::getenv(const std::string &name) {
    const char *value = std::getenv(name.c_str());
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

void string_references(OBJREF object) { static_cast<string_attributes *>(object)->special = VOIDREF; }

// What a class's set-up routine does: fills the descriptor and its
// expanded twin and registers both.
void set_up(ECDESC &cd, ECDESC &ecd, INTEGER number, INTEGER size, const char *name, const char *letters,
            INTEGER *offsets, const char **names, INTEGER *references, void (*initialiser)(OBJREF)) {
    cd = ECDESC{};
    cd.f1 = number;
    cd.f3 = size;
    cd.f5 = references;
    cd.f9 = &ecd;
    cd.f12 = const_cast<char *>(name);
    cd.f13 = initialiser;
    cd.f14 = RT_null;
    cd.f20 = const_cast<char *>(letters);
    cd.f21 = offsets;
    cd.f22 = const_cast<char **>(names);
    ecd = cd;
    ecd.f6 = true;
    RTMM_notify(&cd, &ecd);
}

}  // namespace

void rt_bridge::start(int argc, char **argv) {
    RT_start(argc, argv);
    static INTEGER string_offsets[] = {offsetof(string_attributes, count),
                                       offsetof(string_attributes, h_code),
                                       offsetof(string_attributes, special)};
    static const char *string_names[] = {"count", "h_code", "special"};
    static INTEGER string_refs[] = {offsetof(string_attributes, special), -1};
    static INTEGER area_offsets[] = {
            offsetof(character_area_attributes, count), offsetof(character_area_attributes, exchg),
            offsetof(character_area_attributes, lit), offsetof(character_area_attributes, store)};
    static const char *area_names[] = {"count", "exchg", "lit", "store"};
    set_up(string_class, expanded_string_class, 1, sizeof(string_attributes), "string", " iio",
           string_offsets, string_names, string_refs, string_references);
    set_up(area_class, expanded_area_class, 2, sizeof(character_area_attributes), "_c_zor_spec", " icbp",
           area_offsets, area_names, nullptr, nullptr);
    RTMM_run();
}

// ====== Signals and exit status ======

void rt_bridge::catch_signal(int code) { RT_catch_signal(code); }

int rt_bridge::last_signal() { return RT_last_signal(); }

void rt_bridge::set_exit_code(int code) { RT_set_exit_code(code); }

// ====== End of the compiler's run ======

int rt_bridge::end(int code) {
    RT_end(code);
    return code == 0 ? static_cast<int>(RT_exit_code) : -1;
}

// ====== Files of the compilation database ======

void rt_bridge::delete_file(const std::string &path) {
    rescued([&] { RTFS_remove_file(path.c_str()); });
}

void rt_bridge::copy_file(const std::string &source, const std::string &target) {
    rescued([&] { RTFS_copy_file(source.c_str(), target.c_str()); });
}

std::string rt_bridge::path_prefix(const std::string &path) {
    std::string prefix = rescued_text([&] { return RTFS_path_prefix(path.c_str()); });
    return prefix.empty() ? "." : prefix;
}

std::vector<uint8_t> rt_bridge::read_plain_file(const std::string &path, size_t limit) {
    std::vector<uint8_t> bytes(limit);
    INTEGER handle = 0, n = 0;
    rescued([&] { handle = RTFM_open(path.c_str(), "r", 0); });
    closing(handle, [&] { n = RTFM_read(handle, bytes.data(), static_cast<INTEGER>(limit)); });
    bytes.resize(static_cast<size_t>(n));
    return bytes;
}

// The new file is written and given its rights on the handle it was made with, and the rename
// replaces the old file in one step: a crash leaves the file whole, old or new.
void rt_bridge::replace_plain_file(const std::string &path, const std::vector<uint8_t> &bytes) {
    std::string fresh = path + ".new";
    INTEGER handle = -1;
    try {
        rescued([&] {
            handle = OS_open(OS_path(fresh.c_str()), OS_WRITE, 1, 1, nullptr);
            if (handle < 0) OS_raise_io_error("add_file", fresh.c_str());
        });
        output_write(handle, fresh, reinterpret_cast<const char *>(bytes.data()), bytes.size(), 0);
        output_close(std::exchange(handle, -1), fresh);
        replace_file(fresh, path);
    } catch (const ulc_exception &) {
        // The half-made copy goes; the file itself is as it was.
        output_abandon(handle, fresh);
        throw;
    }
}

bool rt_bridge::file_is_open(const std::string &path) {
    return rescued_test([&] { return RTFM_is_open(path.c_str()) != 0; });
}

// ====== Object files ======

int32_t rt_bridge::object_file_open(const std::string &path, bool create, bool truncate) {
    if (create) add_file(path, "rw.rw.rw");
    INTEGER handle = 0;
    rescued([&] { handle = RTFM_open(path.c_str(), "rw", truncate ? 1 : 0); });
    try {
        // The database's markers, not the order of its writes, say whether its files can be
        // trusted after a kill: a put need not reach the system before the next one starts.
        rescued([&] {
            RTFM_connect_object_file(handle);
            RST3_settle_at_close(handle);
        });
    } catch (const ulc_exception &) {
        // A file refused as an object file is closed, so its handle is never reused half made.
        close_file(handle);
        throw;
    }
    return handle;
}

void rt_bridge::close_file(int32_t handle) {
    rescued([&] { RTFM_close(handle); });
}

void rt_bridge::object_file_close(int32_t handle) { close_file(handle); }

void rt_bridge::object_file_put(int32_t handle, int32_t key, const record_bytes &record) {
    rescued([&] { RST3_put_record(handle, key, record.data(), static_cast<INTEGER>(record.size())); });
}

namespace {

RST3_writer record_out;

}  // namespace

void rt_bridge::object_file_begin_record(int32_t handle, int32_t key, int32_t objects, int32_t length) {
    rescued([&] { RST3_begin_record(&record_out, handle, key, objects, length); });
}

void rt_bridge::object_file_write(const uint8_t *bytes, size_t n) {
    rescued([&] { RST3_write(&record_out, bytes, static_cast<INTEGER>(n)); });
}

void rt_bridge::object_file_end_record() {
    rescued([] { RST3_end_record(&record_out); });
}

namespace {

RST3_reader record_in;

}  // namespace

bool rt_bridge::object_file_open_record(int32_t handle, int32_t key, int32_t &objects, int32_t &length) {
    BOOLEAN found = 0;
    rescued([&] { found = RST3_open_record(&record_in, handle, key); });
    objects = record_in.objects;
    length = record_in.length;
    return found != 0;
}

void rt_bridge::object_file_read(uint8_t *bytes, size_t n) {
    rescued([&] { RST3_read(&record_in, bytes, static_cast<INTEGER>(n)); });
}

record_bytes rt_bridge::object_file_get(int32_t handle, int32_t key) {
    RST3_reader reader;
    BOOLEAN found = 0;
    rescued([&] { found = RST3_open_record(&reader, handle, key); });
    if (!found) return {};
    record_bytes record(static_cast<size_t>(reader.length));
    const int32_t head[3] = {reader.objects, reader.length, reader.length};
    for (int i = 0; i < 3; i++) RT_le32_put(record.data() + 4 * i, static_cast<uint32_t>(head[i]));
    rescued([&] { RST3_read(&reader, record.data() + RST3_HEAD, reader.length - RST3_HEAD); });
    return record;
}

std::vector<int32_t> rt_bridge::object_file_keys(int32_t handle) {
    std::vector<int32_t> keys;
    rescued([&] {
        INTEGER n = 0;
        const INTEGER *k = RST3_keys(handle, &n);
        keys.assign(k, k + n);
    });
    return keys;
}

int32_t rt_bridge::object_file_class_id(int32_t handle, const std::string &name, const std::string &layout) {
    INTEGER id = 0;
    rescued([&] { id = RST3_class_id(handle, name.c_str(), layout.c_str()); });
    return id;
}

const uint32_t rt_bridge::object_file_header_size = RST3_FILE_HEAD;

int32_t rt_bridge::object_file_find_class_id(int32_t handle, const std::string &name) {
    INTEGER id = 0;
    rescued([&] { id = RST3_find_class_id(handle, name.c_str()); });
    return id;
}

std::pair<std::string, std::string> rt_bridge::object_file_class(int32_t handle, int32_t id) {
    std::string name = rescued_text([&] { return RST3_class_name(handle, id); });
    std::string layout = rescued_text([&] { return RST3_class_layout(handle, id); });
    return {name, layout};
}

int32_t rt_bridge::object_file_last_class_id(int32_t handle) {
    INTEGER id = 0;
    rescued([&] { id = RST3_last_class_id(handle); });
    return id;
}

std::pair<int32_t, int32_t> rt_bridge::object_file_space(int32_t handle) {
    INTEGER used = 0, live = 0;
    rescued([&] {
        used = RST3_used_bytes(handle);
        live = RST3_live_bytes(handle);
    });
    return {used, live};
}

std::pair<int32_t, int64_t> rt_bridge::object_file_known_space(int32_t handle) {
    INTEGER used = 0;
    int64_t live = -1;
    rescued([&] {
        used = RST3_used_bytes(handle);
        live = RST3_known_live_bytes(handle);
    });
    return {used, live};
}

void rt_bridge::object_file_assume_live(int32_t handle, int64_t live) {
    rescued([&] { RST3_assume_live_bytes(handle, live); });
}

void rt_bridge::object_file_copy(int32_t from, int32_t to) {
    rescued([&] { RST3_copy_compact(from, to); });
}

// ====== Numbers ======

int32_t rt_bridge::integer_power(int32_t base, int32_t exponent) { return RTC6_power(base, exponent); }

double rt_bridge::real_power(double base, int32_t exponent) { return RTC9_power(base, exponent); }

int32_t rt_bridge::format_s2i(const std::string &text) {
    INTEGER value = 0;
    if (!OS_parse_integer(c_characters(text), &value)) raise("format.s2i", "valid_integer_string", 10001);
    return value;
}

double rt_bridge::format_s2r(const std::string &text) {
    REAL value = 0;
    if (!OS_parse_real(c_characters(text), &value)) raise("format.s2r", "valid_real_string", 10001);
    return value;
}
