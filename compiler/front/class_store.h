// A store of one kind of record, the latest of every class under its class code, in an object
// file of the group directory. The syntax-tree and short-form stores are two of them.
#pragma once
#include <memory>
#include <string>

#include "edbase.h"
#include "globals.h"
#include "object_file.h"
#include "s_ref.h"

template <class T> class class_store : public globals {
public:
    void close() {
        if (opened) {
            opened = false;
            file->close();
            file.reset();
        }
    }
    void store(const T &record, int class_code) {
        file->put(class_code, record);
        mgrs::edbase().set_group_changed();
    }
    // The stored record of the class; Void when none is stored. A record of another kind under
    // the key cannot have been stored here: the file is damaged.
    ref<T> retrieve(int class_code) {
        auto stored = file->item(class_code);
        if (!stored) return nullptr;
        auto record = std::dynamic_pointer_cast<T>(stored);
        if (!record) throw damaged_record(mgrs::edbase().*path + ": not " + kind);
        return record;
    }

    bool opened = false;

protected:
    // path names the database's file of the store; kind says what its records are, for the
    // report of a damaged file.
    class_store(std::string edbase::*path, const char *kind) : path(path), kind(kind) {}
    // Opens the file, creating it when missing.
    void open_file() {
        file = std::make_unique<object_file>(mgrs::edbase().*path);
        opened = true;
    }

private:
    std::string edbase::*path;
    const char *kind;
    std::unique_ptr<object_file> file;
};
