/*
 * Gathers, while one class is translated, what its C file must declare. make empties the lists and
 * has to run before anything of a new class is reported. After that a declaration may be reported
 * repeatedly: sets and position indexes keep one entry for each, and the vectors stay in order of
 * first report. Once slots and tables differ in that each call hands out a new number.
 */
#include "i_class.h"

#include <algorithm>

#include "adaptation.h"
#include "class_mgr.h"
#include "globals.h"
#include "i_call.h"
#include "i_var.h"
#include "symtab.h"

::i_class &globals::i_class() {
    static ::i_class *object = nullptr;
    return once(object);
}

void i_class::make(int32_t c) {
    classname = c;
    classdescs.clear();
    classinv.clear();
    invtemps = 0;
    routines.clear();
    debug_keys.clear();
    ext_functs.clear();
    ext_index.clear();
    funct_sel.clear();
    funct_sel_index.clear();
    includes.clear();
    once_count = 0;
    once_vars.fill(0);
    parents.clear();
    publ_functs.clear();
    publ_index.clear();
    file_open = false;
    inherited.clear();
    inherited_seeds.clear();
    tables.clear();
    var_sel.clear();
    var_sel_index.clear();
    for (int32_t p : globals::class_mgr().parents(c)) {
        // A parent goes into both sets: classdescs leads to its extern descriptors, parents to the
        // declaration and call of its invariant routine.
        classdescs.insert(p);
        parents.insert(p);
    }
}

void i_class::add_include(int32_t c) {
    if (c != globals::pointer_class_code()) includes.insert(c);
}

void i_class::add_classdesc(int32_t c) {
    // The class's own descriptors are defined in its C file, so it is kept out of the extern ones.
    if (c != globals::symtab().classname && c != globals::pointer_class_code()) classdescs.insert(c);
}

void adaptation::add_classdesc(int32_t c) { globals::i_class().add_classdesc(c); }

namespace {

// The declaration of d's class and feature in the list: d itself, appended, when there is none.
template <class D>
std::pair<D &, bool> find_or_add(std::vector<D> &list, std::map<std::pair<int32_t, int32_t>, size_t> &index,
                                 D d) {
    // The size is taken before the append, so it is the position the new entry gets: 2 when the
    // list holds two. The returned reference holds only until the next append.
    auto [at, fresh] = index.try_emplace({d.classname, d.featurename}, list.size());
    if (fresh) list.push_back(std::move(d));
    return {list[at->second], fresh};
}

}  // namespace

void i_class::add_var_sel(const i_var &attribute) {
    find_or_add(var_sel, var_sel_index,
                i_declv{attribute.classname, attribute.featurename, attribute.type.ctype});
}

void i_class::add_funct_sel(const i_call &call, std::vector<int32_t> arguments) {
    i_declf d(call.classname, call.featurename, call.type.ctype);
    d.arguments = std::move(arguments);
    find_or_add(funct_sel, funct_sel_index, std::move(d));
}

void i_class::add_ext_funct(const i_declf &d) {
    auto [e, fresh] = find_or_add(ext_functs, ext_index, d);
    if (!fresh) e.merge_arguments(d);
}

void i_class::add_publ_funct(const i_declf &d) {
    auto [e, fresh] = find_or_add(publ_functs, publ_index, d);
    if (!fresh) e.merge_arguments(d);
}

void i_class::mark_c_routine(int32_t name) {
    // External C functions are filed under class 0; a name not yet added is passed over.
    auto at = ext_index.find({0, name});
    if (at != ext_index.end()) ext_functs[at->second].cwc_routine = true;
}

int32_t i_class::kind_of(int32_t c) {
    if (c == globals::integer_class_code()) return symtab::integer_kind;
    if (c == globals::character_class_code()) return symtab::character_kind;
    if (c == globals::boolean_class_code()) return symtab::boolean_kind;
    if (c == globals::real_class_code()) return symtab::real_kind;
    if (c == globals::pointer_class_code()) return symtab::pointer_kind;
    return symtab::object_kind;
}

int32_t i_class::new_once_slot(int32_t t) {
    int32_t k = kind_of(t);
    // The low four bits hold the kind, the rest the index within it: the second INTEGER slot is 1
    // * 16 + 1 = 17.
    int32_t slot = once_vars[k]++ * 16 + k;
    once_count++;
    return slot;
}

int32_t i_class::add_table(i_table t) {
    tables.push_back(std::move(t));
    return static_cast<int32_t>(tables.size()) - 1;
}

void i_class::add_debug_key(int32_t k) {
    // A key listed twice would define its static flag twice in the C file.
    if (std::find(debug_keys.begin(), debug_keys.end(), k) == debug_keys.end()) debug_keys.push_back(k);
}
