// Pass 1 and the parse of one class text.
#include "npass1.h"

#include <cstdio>

#include "class_mgr.h"
#include "err_hdl.h"
#include "prs_entries.h"
#include "rt_bridge.h"
#include "s_class.h"
#include "str_mgr.h"
#include "ulc_exception.h"
#include "universe.h"

// Pass 1, one of the shared objects; made here, beside its class, so that the
// core's shared objects need no header of the front end.
::npass1 &globals::npass1() {
    static ::npass1 *object = nullptr;
    return once(object, &::npass1::make);
}

static std::string name_of(int32_t code) { return mgrs::str_mgr().string_of(code).value_or(""); }

void npass1::add_to_worklist(int32_t cls) {
    if (work->queued.insert(cls).second) work->queue.push_back(cls);
}

void npass1::add_parent(int32_t cls) {
    add_to_worklist(cls);
    mgrs::class_mgr().add_parent(crnt_class, cls);
}

void npass1::add_supplier(int32_t cls) {
    add_to_worklist(cls);
    mgrs::class_mgr().add_supplier(crnt_class, cls);
}

void npass1::add_basic_classes() {
    add_to_worklist(str_mgr().class_code(globals::universe().root));
    for (const char *name : {"any", "integer", "character", "boolean", "real", "string", "bit_n"})
        add_to_worklist(str_mgr().class_code(name));
}

void npass1::add_stored_suppliers(int32_t cls) {
    // Copies: queueing a class may make its descriptor, which may move the lists.
    auto suppliers = mgrs::class_mgr().suppliers(cls);
    for (int32_t s : suppliers) add_to_worklist(s);
    auto parents = mgrs::class_mgr().parents(cls);
    for (int32_t p : parents) add_to_worklist(p);
}

void npass1::read_and_parse(s_class &tree, int32_t k, int32_t base, const std::string &root_creation) {
    std::string name = name_of(base);
    std::string path = globals::universe().path_of(name).value_or("");
    err_hdl().set_path(path);
    std::string text;
    try {
        text = rt_bridge::read_file(path);
    } catch (const ulc_exception &) {
        // A text that went away or cannot be read since the clusters were listed.
        err_hdl().semantic_name_error(199, name, 34, 0, std::nullopt);
    }
    text += '\n';
    parse(tree, k, text, base, root_creation);
}

void npass1::parse(s_class &tree, int32_t k, std::string_view text, int32_t base,
                   const std::string &root_creation) {
    c_parse_class(k, tree, text, base, root_creation);
}

static void put(const std::string &text) {
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
}

void npass1::progress(int32_t k) {
    put("Pass 1 on class " + name_of(mgrs::class_mgr().base_class(k)) + "                \r");
}

void npass1::report(int parsed, int visited) {
    put("Pass 1 : " + std::to_string(parsed) + "/" + std::to_string(visited) +
        " Classes recompiled.            \n");
}
