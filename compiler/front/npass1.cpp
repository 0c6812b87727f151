// Pass 1 and the parse of one class text.
#include "npass1.h"

#include <algorithm>

#include "class_mgr.h"
#include "comp_mgr.h"
#include "console.h"
#include "err_hdl.h"
#include "prs_entries.h"
#include "rt_bridge.h"
#include "s_class.h"
#include "short_db.h"
#include "short_if.h"
#include "str_mgr.h"
#include "syntax.h"
#include "ulc_exception.h"
#include "universe.h"

// Pass 1, one of the shared objects; made here, beside its class, so that the
// core's shared objects need no header of the front end.
::npass1 &globals::npass1() {
    static ::npass1 *object = nullptr;
    return once(object, &::npass1::make);
}

static constexpr int interrupt_code = 10037;

static bool contains(const std::vector<std::string> &names, const std::string &name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// A code below 1 is no class code: it is queued for the class database to refuse.
bool npass1::add_to_worklist(int32_t cls) {
    std::vector<bool> &queued = work->queued;
    if (cls >= 1) {
        auto at = static_cast<size_t>(cls);
        if (at >= queued.size()) queued.resize(at + 1);
        if (queued[at]) return false;
        queued[at] = true;
    }
    work->queue.push_back(cls);
    return true;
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
    for (int32_t s : suppliers)
        if (add_to_worklist(s)) work->stored_by[s] = cls;
    auto parents = mgrs::class_mgr().parents(cls);
    for (int32_t p : parents)
        if (add_to_worklist(p)) work->stored_by[p] = cls;
}

void npass1::execute() {
    ::class_mgr &classes = mgrs::class_mgr();
    ::comp_mgr &reasons = mgrs::comp_mgr();
    ::universe &u = globals::universe();
    work = std::make_unique<worklist>();
    classes.clear_used_all();
    add_basic_classes();
    for (const std::string &name : {u.root, std::string("zor_spec")})
        if (!contains(u.interfaces, name)) u.interfaces.push_back(name);
    for (const std::string &name : u.interfaces) add_to_worklist(str_mgr().class_code(name));

    const int32_t pointer = mgrs::pointer_class_code(), none = mgrs::none_class_code();
    int parsed = 0, visited = 0;
    bool interrupted = false;
    while (!work->queue.empty()) {
        int32_t k = work->queue.front();
        if (k == pointer) {
            work->queue.pop_front();
            continue;
        }
        crnt_class = k;
        classes.enter_class(k);
        work->queue.pop_front();
        std::string base = mgrs::str_mgr().text_of(classes.base_class(k));
        classes.set_interface_status(k, contains(u.interfaces, base));
        classes.set_hfile_status(k, contains(u.hfiles, base));
        std::optional<std::string> path = u.path_of(base);
        if (!path) {
            // Known only from the stored lists of an unchanged class, whose text names it: that
            // text is compiled again, to report the class where it names it, as a clean build
            // does.
            auto by = work->stored_by.find(k);
            if (by != work->stored_by.end() && !reasons.has_reason(by->second, 1) &&
                u.path_of(mgrs::str_mgr().text_of(classes.base_class(by->second)))) {
                // Its reason stays until a run gets through: the next run parses it again.
                reasons.set_reason(by->second, 1);
                crnt_class = by->second;
                compile_class(by->second);
                reasons.clear_reason(by->second, 1);
                crnt_class = k;
            }
            // No class text names the missing class here: the last file read would mislead.
            err_hdl().set_path("");
            err_hdl().semantic_name_error(199, base, 179, 0, std::nullopt);
        }
        classes.set_path(k, str_mgr().string_code(*path));
        if (reasons.has_reason(k, 1)) {
            if (k != none) parsed++;
            compile_class(k);
        } else {
            add_stored_suppliers(k);
        }
        visited++;
        reasons.clear_reason(k, 1);
        if (rt_bridge::last_signal() == interrupt_code) {
            interrupted = true;
            break;
        }
    }
    if (interrupted) rt_bridge::raise("Pass 1", "aborted by user", 1);
    report(parsed, visited - 1);
    work.reset();
    classes.top_sort();
}

void npass1::compile_class(int32_t k) {
    ::class_mgr &classes = mgrs::class_mgr();
    classes.reset_class(k);
    progress(k);
    auto tree = std::make_shared<s_class>();
    read_and_parse(*tree, k, classes.base_class(k), globals::universe().root_creation);
    classes.set_expanded_status(k, tree->expanded_type);
    classes.set_deferred_status(k, tree->deferred_class);
    classes.set_obsolete_msg(k, tree->obsolete_msg);
    ref<short_if> form = tree->make_short();
    ref_list<s_type> parent_types;
    for (auto &p : form->parents) parent_types.push_back(p->classtype);
    classes.set_parent_types(k, parent_types);
    ref<short_if> old_form = globals::short_db().retrieve(k);
    classes.set_classtype(k, form->classtype);
    ref<s_class> old_tree = globals::syntax().retrieve(k);
    tree->merge_old(old_tree.get());
    old_tree.reset();  // not needed while the new tree is encoded
    globals::syntax().store(*tree, k);
    if (!form->same_as_stored(old_form.get())) {
        globals::short_db().store(*form, k);
        mgrs::comp_mgr().set_reason(k, 2);
    }
    mgrs::comp_mgr().set_reason(k, 3);
    classes.ensure_parent_any(k);
}

void npass1::read_and_parse(s_class &tree, int32_t k, int32_t base, const std::string &root_creation) {
    std::string name = mgrs::str_mgr().text_of(base);
    std::string path = globals::universe().path_of(name).value_or("");
    err_hdl().set_path(path);
    // A text that went away or cannot be read since the clusters were listed, or that is no
    // regular file (a FIFO or a device, whose reading could wait for good), is not accessible.
    std::optional<std::string> text;
    if (rt_bridge::is_plain_file(path)) {
        try {
            text = rt_bridge::read_file(path);
        } catch (const ulc_exception &) {}
    }
    if (!text) err_hdl().semantic_name_error(199, name, 34, 0, std::nullopt);
    *text += '\n';
    parse(tree, k, *text, base, root_creation);
}

// An expansion is made for a class type with basic actual generics, whatever the class; one of
// a class that has no formal generics (PLAIN [INTEGER] of class PLAIN) is no valid type, nor one
// with another count of actuals than the class has formals.
void npass1::parse(s_class &tree, int32_t k, std::string_view text, int32_t base,
                   const std::string &root_creation) {
    c_parse_class(k, tree, text, base, root_creation);
    if (work)
        for (auto [expansion, line] : c_expansions_named())
            work->first_mention.try_emplace(expansion, mention{err_hdl().path(), line});
    if (k != base && c_formal_generic_count() == 0)
        err_hdl().vtug1_parent_not_generic(mgrs::str_mgr().text_of(base));
    if (k != base) check_generic_count(k, base);
}

void npass1::check_generic_count(int32_t expansion, int32_t base) {
    std::string name = mgrs::str_mgr().text_of(expansion);
    size_t letters_end = name.find('_', 1);
    int written = static_cast<int>(letters_end == std::string::npos ? 0 : letters_end - 1);
    int formals = c_formal_generic_count();
    if (written == formals) return;
    // Without a mention in this run (the class text changed, its users did not), the report
    // names the class text, without a line.
    err_hdl().set_linenr(0);
    if (work)
        if (auto at = work->first_mention.find(expansion); at != work->first_mention.end()) {
            err_hdl().set_path(at->second.path);
            err_hdl().set_linenr(at->second.line);
        }
    err_hdl().vtug_generic_count(mgrs::str_mgr().text_of(base), written, formals);
}

void npass1::progress(int32_t k) {
    console_put("Pass 1 on class " + mgrs::str_mgr().text_of(mgrs::class_mgr().base_class(k)) +
                "                \r");
}

void npass1::report(int parsed, int visited) {
    console_put("Pass 1 : " + std::to_string(parsed) + "/" + std::to_string(visited) +
                " Classes recompiled.            \n");
}
