// The syntax-tree store: the latest parsed tree of every class under its class code, in an
// object file of the group directory ("edb12_3.db").
#pragma once
#include "class_store.h"
#include "s_class.h"

class syntax : public class_store<s_class> {
public:
    syntax() : class_store(&edbase::syntax_path, "a syntax tree") {}
    // Opens the file named by the database's syntax_path, creating it when missing.
    void open() { open_file(); }
};
