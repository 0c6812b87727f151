// Pass 1: finds every class the program needs, from the root, the basic and the interface
// classes along parents and suppliers; parses again the classes whose text changed, stores
// their trees and short forms, records them in the class database, and orders the classes by depth.
#pragma once
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "globals.h"

struct s_class;

class npass1 : public globals {
public:
    void make() {}
    void execute();

    // Queues the class unless it was queued before in this run: true when it queued it.
    bool add_to_worklist(int32_t cls);
    // A parent or supplier named by the class text being compiled: queued and recorded.
    void add_parent(int32_t cls);
    void add_supplier(int32_t cls);
    void add_basic_classes();
    // Queues the suppliers, then the parents, recorded for a class that is not parsed again.
    void add_stored_suppliers(int32_t cls);
    void compile_class(int32_t cls);
    void read_and_parse(s_class &tree, int32_t cls, int32_t base, const std::string &root_creation);
    void parse(s_class &tree, int32_t cls, std::string_view text, int32_t base,
               const std::string &root_creation);
    void progress(int32_t cls);
    void report(int parsed, int visited);

    // The class whose text is being compiled.
    int32_t crnt_class = 0;

private:
    // Where a class text of this run first names a generic expansion.
    struct mention {
        std::string path;
        int line = 0;
    };
    // First in, first out; each class code once per run.
    struct worklist {
        std::deque<int32_t> queue;
        std::vector<bool> queued;  // by class code
        // A class queued from the stored lists of a class not parsed again: that class.
        std::map<int32_t, int32_t> stored_by;
        std::unordered_map<int32_t, mention> first_mention;  // by the expansion's class code
    };
    // The expansion's count of actuals (its code letters) against the count of formals that
    // its class text declares, reported where a text of this run first names the expansion.
    void check_generic_count(int32_t expansion, int32_t base);
    std::unique_ptr<worklist> work;
};
