// The short-form store.
#include "short_db.h"

#include "edbase.h"
#include "object_file.h"

// The short-form store, one of the shared objects; made here, beside its class, so that the
// core's shared objects need no header of the front end.
::short_db &globals::short_db() {
    static ::short_db *object = nullptr;
    return once(object, &::short_db::open);
}

short_db::short_db() = default;
short_db::~short_db() = default;

void short_db::open() {
    sdb_file = std::make_unique<object_file>(mgrs::edbase().short_path);
    opened = true;
}

void short_db::close() {
    if (opened) {
        opened = false;
        sdb_file->close();
        sdb_file.reset();
    }
}

void short_db::store(const short_if &form, int class_code) {
    sdb_file->put(class_code, form);
    mgrs::edbase().set_group_changed();
}

// A record of another class under the key cannot have been stored here: the file is damaged.
ref<short_if> short_db::retrieve(int class_code) {
    auto stored = sdb_file->item(class_code);
    if (!stored) return nullptr;
    auto form = std::dynamic_pointer_cast<short_if>(stored);
    if (!form) throw damaged_record(mgrs::edbase().short_path + ": not a short form");
    return form;
}
