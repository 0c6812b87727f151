// The one place where the compiler calls the run-time library: a run-time
// raise becomes a ulc_exception, and the compiler's own raises write their
// "eiffel.err" report through the run-time library's report writer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>
#include <type_traits>
#include <vector>

#include "record_bytes.h"
#include "ulc_exception.h"

class rt_bridge {
public:
    // Writes the report of the exception, then throws it.
    [[noreturn]] static void raise(std::string_view routine, std::string_view tag, int code);
    // Raises the exception that the last failed system call's error number
    // maps to, with the path as its tag.
    [[noreturn]] static void raise_io_error(const std::string &routine, const std::string &path);
    // The explanation the run-time library's report gives for the exception code.
    static std::string explanation(int code);

    // The value of an environment variable; none when it is unset.
    static std::optional<std::string> getenv(const std::string &name);

    // Whether the path exists as a file or cluster; false whenever the test fails.
    static bool file_exists(const std::string &path);
    // Whether the path is an existing cluster; false whenever the test fails.
    static bool cluster_exists(const std::string &path);
    // Whether the path is a regular file: no directory, FIFO, device or socket.
    static bool is_plain_file(const std::string &path);
    // Creates an empty file with the rights (as in "rw.rw.rw") unless it exists.
    static void add_file(const std::string &path, const std::string &rights);
    // Creates a cluster with the rights (as in "lm.lm.lm").
    static void add_cluster(const std::string &path, const std::string &rights);
    // Whether the path is a file that may be read, or a cluster that may be
    // listed; false whenever the test fails.
    static bool has_readperm(const std::string &path);
    static bool has_listperm(const std::string &path);
    static std::string absolute_path(const std::string &path);
    // The last component of the path.
    static std::string path_suffix(const std::string &path);
    // What one look at a path tells: whether it exists (false also when the look fails), whether
    // it is a cluster, and its size in bytes.
    struct path_status {
        bool exists = false, cluster = false;
        int64_t size = 0;
    };
    static path_status status(const std::string &path);
    // The modification time of a file in Julian days and its size in bytes, from one look at it.
    static std::pair<double, int64_t> file_status(const std::string &path);
    // The whole contents of a file.
    static std::string read_file(const std::string &path);
    // The names of the files (not the clusters) of a cluster, sorted byte-wise.
    static std::vector<std::string> file_list(const std::string &path);
    // The directory and the name with one separator between them.
    static std::string path_name(const std::string &directory, const std::string &name);

    // Records the signal of the exception code instead of raising it.
    static void catch_signal(int code);
    // The code of the last recorded signal, 0 if none.
    static int last_signal();
    static void set_exit_code(int code);

    // Starts the run-time library for the compiler's run, with the two
    // library classes whose objects it makes for the compiler (the string
    // and the character storage area of an exception's path text).
    static void start(int argc, char **argv);

    // Ends the compiler's run with the code; the result is the exit status for main.
    static int end(int code);

    // ====== Files of the compilation database ======
    static void delete_file(const std::string &path);
    static void copy_file(const std::string &source, const std::string &target);
    // The directory part of the path; "." when there is none.
    static std::string path_prefix(const std::string &path);
    // At most limit bytes from the start of a plain file.
    static std::vector<uint8_t> read_plain_file(const std::string &path, size_t limit);
    // Replaces the contents of a plain file through a new file renamed to its name, so that a
    // crash never leaves it half written; a new file gets the rights "rw.rw.rw". On a failure
    // the new file is removed.
    static void replace_plain_file(const std::string &path, const std::vector<uint8_t> &bytes);
    // Whether a handle of the run-time library's file manager has the file open.
    static bool file_is_open(const std::string &path);

    // ====== Output files: a fresh file beside its target, put in its place in one rename ======
    // Creates an empty file of a fresh name in the target's directory, so that the rename
    // never crosses file systems; its path and open handle.
    static int32_t output_create(const std::string &target, std::string &temp_path);
    // Writes the bytes whole at the offset of the open output file.
    static void output_write(int32_t handle, const std::string &temp_path, const char *bytes, size_t n,
                             int64_t offset);
    // Gives the file the rights "rw.rw.rw" (less the umask) and closes it.
    static void output_close(int32_t handle, const std::string &temp_path);
    // Closes the handle unless it is -1 and removes the file; raises nothing.
    static void output_abandon(int32_t handle, const std::string &temp_path);
    // Whether the file exists and holds exactly the bytes.
    static bool file_holds(const std::string &path, std::string_view bytes);
    // Opens an existing file for reading, with what the run-time library's file manager still
    // buffers for it written out first; its handle and size, or -1 when there is no such file.
    static int32_t target_open(const std::string &path, int64_t &size);
    // Reads up to n bytes at the offset into bytes; the count read, 0 at the end.
    static size_t target_read(int32_t handle, const std::string &path, char *bytes, size_t n, int64_t offset);
    // Closes the handle unless it is -1; raises nothing.
    static void target_close(int32_t handle);
    // Renames the file over the target, replacing it in one step.
    static void replace_file(const std::string &source, const std::string &target);

    // ====== Object files: the compiler's records as bytes under integer keys ======
    // Opens (creating it with "rw.rw.rw" when missing and create is set) and connects an object file.
    static int32_t object_file_open(const std::string &path, bool create, bool truncate);
    static void object_file_close(int32_t handle);
    // The record's bytes, its 12-byte head first; the file fills in the stored sizes.
    static void object_file_put(int32_t handle, int32_t key, const record_bytes &record);
    // A record written in pieces: its object count and whole length (head included) first,
    // then every byte after the head, then the end. One record at a time.
    static void object_file_begin_record(int32_t handle, int32_t key, int32_t objects, int32_t length);
    static void object_file_write(const uint8_t *bytes, size_t n);
    static void object_file_end_record();
    // The record under the key with its head; empty when the key has none.
    static record_bytes object_file_get(int32_t handle, int32_t key);
    // The record under the key read in pieces, one record at a time: opening gives its object
    // count and whole length (false when the key has none), then each read the next bytes after its head.
    static bool object_file_open_record(int32_t handle, int32_t key, int32_t &objects, int32_t &length);
    static void object_file_read(uint8_t *bytes, size_t n);
    // The keys that hold a record, ascending.
    static std::vector<int32_t> object_file_keys(int32_t handle);
    // The id of the class, entered into the table (which writes the file) when it has none.
    static int32_t object_file_class_id(int32_t handle, const std::string &name, const std::string &layout);
    // The id the table gives the class, or 0 while it has none; the file is not written.
    static int32_t object_file_find_class_id(int32_t handle, const std::string &name);
    // The stored name and layout of a class id; ids run from 2 to the last one given.
    static std::pair<std::string, std::string> object_file_class(int32_t handle, int32_t id);
    static int32_t object_file_last_class_id(int32_t handle);
    // The bytes of an object file's header: no object file is shorter.
    static const uint32_t object_file_header_size;
    // The end of the file's used space, and how many of those bytes still hold something.
    static std::pair<int32_t, int32_t> object_file_space(int32_t handle);
    // The end of the used space, and the live bytes as far as they are known without a walk of
    // the file (-1 when they are not).
    static std::pair<int32_t, int64_t> object_file_known_space(int32_t handle);
    // The live bytes of a file just opened, as a caller recorded them: no walk counts them again.
    static void object_file_assume_live(int32_t handle, int64_t live);
    // Copies the class table (with its ids) and every stored record into an empty object file.
    static void object_file_copy(int32_t from, int32_t to);

    // ====== Numbers ======
    static int32_t integer_power(int32_t base, int32_t exponent);
    static double real_power(double base, int32_t exponent);
    static int32_t format_s2i(const std::string &text);
    static double format_s2r(const std::string &text);

private:
    // Runs a call into the run-time library inside a rescue entry of its
    // own; a raise long-jumps back there and leaves as a ulc_exception.
    static void call_rescued(void (*call)(void *), void *data);

    template <class F> static void rescued(F &&f) {
        call_rescued([](void *data) { (*static_cast<std::remove_reference_t<F> *>(data))(); }, &f);
    }

    // Runs f on an open file handle inside a rescue entry, then closes the
    // handle, also when f raised.
    template <class F> static void closing(int32_t handle, F &&f) {
        try {
            rescued(f);
        } catch (const ulc_exception &) {
            close_file(handle);
            throw;
        }
        close_file(handle);
    }
    static void close_file(int32_t handle);

    // A test of the run-time library whose every exception means false.
    template <class F> static bool rescued_test(F &&f) {
        bool result = false;
        try {
            rescued([&] { result = f(); });
        } catch (const ulc_exception &) {
            return false;
        }
        return result;
    }

    // A C text result of the run-time library, copied before the next call
    // overwrites its buffer.
    template <class F> static std::string rescued_text(F &&f) {
        const char *result = nullptr;
        rescued([&] { result = f(); });
        return result == nullptr ? std::string() : std::string(result);
    }
};
