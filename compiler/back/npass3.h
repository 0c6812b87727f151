// Pass 3: every class with reason 3 translated into C, ancestors first; then the selector
// files, the system-level C files and the three build lists, which name what the build step
// must compile and link.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "compfile.h"
#include "globals.h"
#include "linkfile.h"
#include "makefile.h"

class npass3 : public globals {
public:
    bool is_open = false;  // the three list writers were made in this run
    // While the pass runs, whether "cc.suc" may be in the cluster directory: what the pass found
    // at its start, until a listed or replaced file removed it. Outside the pass none is known.
    std::optional<bool> marker_present;

    // A failure writes the lists as far as they go and is passed on.
    void execute();
    void translate_class(int32_t c);

private:
    void run();
    // Loop 1: raises after the first class with errors, and after the class at hand on an interrupt.
    void translate_classes();
    // Loop 2: the class list for "emain.c"; every object linked, the C and selector files listed.
    std::vector<int32_t> list_classes();
    // Loop 3: the generated files of classes that left the system go; reasons 4 to 7 are done.
    void clean_up();
    void write_system_files(const std::vector<int32_t> &classes);
    void add_clauses();
    void print_progress(int32_t c);
    void print_summary(int count, int of);

    bool built = false;  // "cc.suc": the last build succeeded
    int translated = 0, total = 0;
    compfile comp;
    linkfile link;
    makefile make;
};
