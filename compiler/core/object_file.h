// An object file of the run-time library's object store holding the compiler's records:
// the file layer keeps bytes under integer keys and the class table, the record codec gives them meaning.
// Every database file is one, and every change of one goes through this class: each tells the
// database first (edbase::before_change), so that no marker outlives the files it describes.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "record_codec.h"

class object_file {
public:
    enum mode { keep, truncate, existing };
    // Opens the file for reading and writing, creating it with the rights "rw.rw.rw" when it is
    // missing; truncate starts it empty; existing, for a file the caller has just found, never
    // creates it (a file gone since raises). A file that is not an object file raises.
    explicit object_file(const std::string &path, mode m = keep);
    // Deletes the existing file.
    static void remove(const std::string &path);
    ~object_file();
    object_file(const object_file &) = delete;
    object_file &operator=(const object_file &) = delete;

    void put(int32_t key, const persistent &record);
    // The record under key as a new graph; null when the key holds none.
    std::shared_ptr<persistent> item(int32_t key);
    // The bytes under key; empty when the key holds none.
    record_bytes bytes(int32_t key);
    std::shared_ptr<persistent> decode(const record_bytes &bytes);
    // Whether the bytes, a record read from this file, are what put would store for the record.
    bool same_record(const persistent &record, const record_bytes &bytes);
    // The keys that hold a record, ascending.
    std::vector<int32_t> keys();
    // The stored name and layout of each class id, from id 2 on.
    std::vector<std::pair<std::string, std::string>> class_entries();
    // Reads every record and the class table: raises for a damaged file.
    void check();
    // A file written through this object whose dead bytes (records left behind when they moved
    // or were removed) pass its live bytes is first rewritten compactly, in the same format.
    void close();

    // The used and live bytes of a file as its last close in this process left them, or as a
    // caller recorded them (the database's markers keep them from run to run): a file opened
    // with the same used bytes takes the live bytes instead of walking its records to count
    // them when it is closed.
    struct space {
        int64_t used = 0, live = 0;
    };
    static void record_space(const std::string &path, std::optional<space> s);
    static std::optional<space> recorded_space(const std::string &path);

private:
    // Called before anything that may change a file.
    static void changing();
    void compact(int32_t h);
    // Records the file's space as far as it is known without a walk.
    static void remember_space(const std::string &path, int32_t h);

    int32_t handle = 0;
    bool written = false;
    std::string path;
    class_table classes;
};
