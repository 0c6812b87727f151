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
    funct_sel.clear();
    includes.clear();
    once_count = 0;
    once_vars.fill(0);
    parents.clear();
    publ_functs.clear();
    tables.clear();
    var_sel.clear();
    for (int32_t p : globals::class_mgr().parents(c)) {
        classdescs.insert(p);
        parents.insert(p);
    }
}

void i_class::add_include(int32_t c) {
    if (c != globals::pointer_class_code()) includes.insert(c);
}

void i_class::add_classdesc(int32_t c) {
    if (c != globals::symtab().classname && c != globals::pointer_class_code()) classdescs.insert(c);
}

void adaptation::add_classdesc(int32_t c) { globals::i_class().add_classdesc(c); }

void i_class::add_var_sel(const i_var &attribute) {
    i_declv v{attribute.classname, attribute.featurename, attribute.type.ctype};
    if (std::none_of(var_sel.begin(), var_sel.end(), [&](const i_declv &w) { return w.same(v); }))
        var_sel.push_back(v);
}

void i_class::add_funct_sel(const i_call &call, std::vector<int32_t> arguments) {
    i_declf d(call.classname, call.featurename, call.type.ctype);
    d.arguments = std::move(arguments);
    if (std::none_of(funct_sel.begin(), funct_sel.end(), [&](const i_declf &e) { return e.same(d); }))
        funct_sel.push_back(std::move(d));
}

namespace {

void add_declaration(std::vector<i_declf> &list, const i_declf &d) {
    for (auto &e : list)
        if (e.same(d)) {
            e.merge_arguments(d);
            return;
        }
    list.push_back(d);
}

}  // namespace

void i_class::add_ext_funct(const i_declf &d) { add_declaration(ext_functs, d); }

void i_class::add_publ_funct(const i_declf &d) { add_declaration(publ_functs, d); }

void i_class::mark_c_routine(int32_t name) {
    for (auto &e : ext_functs)
        if (e.classname == 0 && e.featurename == name) {
            e.cwc_routine = true;
            return;
        }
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
    int32_t slot = once_vars[k]++ * 16 + k;
    once_count++;
    return slot;
}

int32_t i_class::add_table(i_table t) {
    tables.push_back(std::move(t));
    return static_cast<int32_t>(tables.size()) - 1;
}

void i_class::add_debug_key(int32_t k) {
    if (std::find(debug_keys.begin(), debug_keys.end(), k) == debug_keys.end()) debug_keys.push_back(k);
}
