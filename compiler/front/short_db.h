// The short-form store: the latest short form of every class under its class code, in an
// object file of the group directory ("edb12_2.db").
#pragma once
#include "class_store.h"
#include "short_if.h"

class short_db : public class_store<short_if> {
public:
    short_db() : class_store(&edbase::short_path, "a short form") {}
    // Opens the file named by the database's short_path, creating it when missing.
    void open() { open_file(); }
};
