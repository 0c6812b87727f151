// The syntax-tree store.
#include "syntax.h"

#include "edbase.h"
#include "object_file.h"

// The syntax-tree store, one of the shared objects; made here, beside its class, so that the
// core's shared objects need no header of the front end.
::syntax &globals::syntax() {
    static ::syntax *object = nullptr;
    return once(object, &::syntax::open);
}

syntax::syntax() = default;
syntax::~syntax() = default;

void syntax::open() {
    sdb_file = std::make_unique<object_file>(mgrs::edbase().syntax_path);
    opened = true;
}

void syntax::close() {
    if (opened) {
        opened = false;
        sdb_file->close();
        sdb_file.reset();
    }
}

void syntax::store(const s_class &tree, int class_code) {
    sdb_file->put(class_code, tree);
    mgrs::edbase().set_group_changed();
}

// A record of another class under the key cannot have been stored here: the file is damaged.
ref<s_class> syntax::retrieve(int class_code) {
    auto stored = sdb_file->item(class_code);
    if (!stored) return nullptr;
    auto tree = std::dynamic_pointer_cast<s_class>(stored);
    if (!tree) throw damaged_record(mgrs::edbase().syntax_path + ": not a syntax tree");
    return tree;
}
