// The syntax-tree store: the latest parsed tree of every class under its class code, in an
// object file of the group directory ("edb12_3.db").
#pragma once
#include <memory>

#include "globals.h"
#include "s_class.h"

class object_file;

class syntax : public globals {
public:
    syntax();
    ~syntax();
    // Opens the file named by the database's syntax_path, creating it when missing.
    void open();
    void close();
    void store(const s_class &tree, int class_code);
    // The stored tree of the class; Void when none is stored.
    ref<s_class> retrieve(int class_code);

    bool opened = false;

private:
    std::unique_ptr<object_file> sdb_file;
};
