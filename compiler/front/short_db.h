// The short-form store: the latest short form of every class under its class code, in an
// object file of the group directory ("edb12_2.db").
#pragma once
#include <memory>

#include "globals.h"
#include "short_if.h"

class object_file;

class short_db : public globals {
public:
    short_db();
    ~short_db();
    // Opens the file named by the database's short_path, creating it when missing.
    void open();
    void close();
    void store(const short_if &form, int class_code);
    // The stored short form of the class; Void when none is stored.
    ref<short_if> retrieve(int class_code);

    bool opened = false;

private:
    std::unique_ptr<object_file> sdb_file;
};
