/*
 * Keeps the names, types and storage places of the class and routine being translated, and checks
 * declarations and feature uses against the language rules. start_class comes first, then
 * start_routine, which passes the routine's signature to set_routine; set_locals follows and must
 * precede check_locals, which relies on its sorting. Look-ups of locals and arguments return the
 * type and leave the place in last_index. A separate group weighs selector uses, gives the heavier
 * ones C locals, and prints the declarations and assignments of those locals; it must be run in
 * that order.
 */
#include "symtab.h"

#include <algorithm>
#include <cstddef>

#include "adaptation.h"
#include "class_mgr.h"
#include "dep_mgr.h"
#include "err_hdl.h"
#include "explist.h"
#include "fl_fdesc.h"
#include "flat_if.h"
#include "globals.h"
#include "heap_sort.h"
#include "i_class.h"
#include "i_declf.h"
#include "i_type.h"
#include "printer.h"
#include "str_mgr.h"
#include "type_mgr.h"
#include "ulc_env.h"

::symtab &globals::symtab() {
    static ::symtab *object = nullptr;
    return once(object);
}

namespace {

// A declared type that is not valid for its class (actual generics against their
// constraints) is reported with the entity's name and line.
void check_declaration(const s_type &t, int32_t line, int32_t name) {
    if (!globals::type_mgr().valid_declaration(&t))
        globals::err_hdl().vtug_vtcg_invalid_declaration(
                line, name, [](int32_t code) { return globals::str_mgr().text_of(code); });
}

bool signature_loaded(const fl_fdesc &f) { return f.sig_info & fl_fdesc::signature_loaded; }

}  // namespace

void symtab::start_class(int32_t c) {
    // A class code other than 0 also tells adaptation::parents_read that a class is being
    // translated, which makes it record dependencies.
    classname = c;
    classtype = globals::class_mgr().classtype(c);
    inside_precond = false;
    check_cr = false;
    locals.clear();
    arguments.clear();
    // The flat form is fetched again only when a local of the new class needs it; the routines of
    // one class share it.
    flat = nullptr;
    indices.clear();
    anchor_index.clear();
}

void symtab::start_routine(int32_t name, bool rescue, bool external) {
    class_mgr &classes = globals::class_mgr();
    fdesc = classes.feature_of_type(0, nullptr, classname, name);
    if (!fdesc) globals::err_hdl().internal_error_pass2();
    explist = classes.export_list_of(classname, name);
    globals::err_hdl().set_linenr(fdesc->line_number);
    // The signature must be adapted before set_routine is called, since the result type and the
    // formals are taken from the descriptor there. One that is already loaded is not adapted
    // twice.
    if (!signature_loaded(*fdesc)) fdesc->adapt_to_type(classtype, classname);
    set_routine(fdesc->final_name, rescue, external, fdesc->type, fdesc->formal_args,
                fdesc->flags & ::fdesc::once_bit);
}

void symtab::set_routine(int32_t name, bool rescue, bool external, ref<s_type> result,
                         ref_list<s_entity> formals, bool once) {
    featurename = name;
    has_rescue = rescue;
    is_ext_proc = external;
    is_leaf = !external;
    inside_loop = 0;
    qualified_call = true;
    result_anchor = current_anchor = -1;
    type = std::move(result);
    arguments = std::move(formals);
    // The counters and exp_objs are reset together because note_temp_type numbers each kind of
    // local from 0 for every routine.
    tempvars = argtemp = maxtemp = 0;
    ints = bools = chars = reals = ptrs = objs = 0;
    exp_objs.clear();
    // -1 marks a routine that is not once; local_type relies on it to tell where Result lives. A
    // once procedure asks for its slot with type 0.
    once_index = once ? globals::i_class().new_once_slot(type ? type->identifier % 8192 : 0) : -1;
    // Stays 0 for a once result that is a plain reference or a basic value; only an expanded or
    // BIT result gives an object type here.
    once_exp = once && type && i_class::kind_of(type->identifier % 8192) == object_kind
            ? expanded_object_type(*type)
            : 0;
    // A once function's Result lives in its once slot, not in a C local.
    if (type && !once) note_temp_type(type, 0);
    if (type) check_declaration(*type, 0, featurename);
    for (const auto &a : arguments) {
        if (int32_t c = i_type::class_of(a->type.get())) globals::i_class().add_classdesc(c);
        if (type_cast<s_s_type>(a->type.get()) == nullptr) argtemp++;
        check_declaration(*a->type, a->line_number, a->identifier);
    }
}

void symtab::set_locals(ref_list<s_entity> list) {
    locals = std::move(list);
    if (locals.empty()) return;
    // local_position searches by halves and check_locals compares neighbours, so the locals must
    // stand in ascending order of identifier. The slots numbered below follow this order, not that
    // of the declarations.
    heap_sort(locals,
              [](const ref<s_entity> &a, const ref<s_entity> &b) { return a->identifier > b->identifier; });
    err_hdl &errors = globals::err_hdl();
    // k starts at 1 because place 0 of indices belongs to Result.
    for (size_t k = 1; k <= locals.size(); k++) {
        ref<s_entity> &local = locals[k - 1];
        errors.set_linenr(local->line_number);
        ref<s_type> declared = local->type;
        // The size of a BIT type may be given by a constant of the class, whose value comes from
        // the flat form.
        if (type_cast<s_b_type>(declared.get())) {
            if (!flat) flat = globals::class_mgr().flat_form(classname);
            if (flat) declared = declared->substitute_constants(*flat, {});
        }
        ref<s_type> t = declared->substitute_anchors(classtype, classname, arguments);
        if (!t)
            errors.vtat1_invalid_anchor(globals::str_mgr().text_of(local->identifier), local->line_number);
        check_declaration(*t, local->line_number, local->identifier);
        // An anchored local may not be expanded.
        if (local->type->is_anchored() && globals::type_mgr().is_expanded(t.get()))
            errors.vtat1_invalid_anchor(globals::str_mgr().text_of(local->identifier), local->line_number);
        // The entity is copied before its type is replaced, so other holders of it keep the
        // declared type. The anchor test above needs that declared type and has to come before
        // this step.
        if (t != local->type) {
            local = std::make_shared<s_entity>(*local);
            local->type = t;
        }
        // vtec_invalid_expanded_type, which note_temp_type can reach, takes no line of its own, so
        // the current line must be this local's.
        errors.set_linenr(local->line_number);
        note_temp_type(t, static_cast<int32_t>(k));
    }
}

// A BIT value is an object of its own like an expanded one: both are made at entry.
int32_t symtab::expanded_object_type(const s_type &t) {
    auto bits = type_cast<s_b_type>(&t);
    if (bits == nullptr && !globals::type_mgr().is_expanded(&t)) return 0;
    class_mgr &classes = globals::class_mgr();
    int32_t c = t.identifier % 8192;
    // A deferred class has no complete objects, so it can't be the type of an object made at
    // entry.
    if (bits == nullptr && (classes.deferred_status(c) || !classes.expandable(c)))
        globals::err_hdl().vtec_invalid_expanded_type();
    classes.add_cr_supplier(classname, c);
    globals::i_class().add_classdesc(c);
    return bits != nullptr ? bits->dim * 8192 + c : c;
}

// Place k is 0 for Result and the sorted position plus one for a local. The number stored packs
// slot and kind: the third local of kind 3 has slot 2 and gets 2 * 16 + 3 = 35.
void symtab::note_temp_type(const ref<s_type> &t, int32_t k) {
    int32_t c = t->identifier % 8192;
    int32_t kind = i_class::kind_of(c);
    // The count of locals of each kind, indexed by the kind.
    int32_t *const counters[] = {nullptr, &ints, &chars, &bools, &reals, &objs, &ptrs};
    int32_t slot = (*counters[kind])++;
    // Plain references add a 0, which keeps the positions in exp_objs equal to the object slots.
    if (kind == object_kind) exp_objs.push_back(expanded_object_type(*t));
    if (indices.size() <= static_cast<size_t>(k)) indices.resize(k + 1);
    indices[k] = slot * 16 + kind;
}

void symtab::check_locals() {
    err_hdl &errors = globals::err_hdl();
    class_mgr &classes = globals::class_mgr();
    // The arguments stay in the order of declaration, so each pair has to be compared.
    for (size_t i = 0; i < arguments.size(); i++)
        for (size_t j = 0; j < i; j++)
            if (arguments[j]->identifier == arguments[i]->identifier)
                errors.vreg_duplicate_name(globals::str_mgr().text_of(arguments[i]->identifier),
                                           arguments[i]->line_number);
    for (const auto &a : arguments) {
        errors.set_linenr(a->line_number);
        size_t pos = local_position(a->identifier);
        // local_position returns a place even for a name that is no local, hence the comparison;
        // the size test covers a routine without locals.
        if (pos < locals.size() && locals[pos]->identifier == a->identifier) {
            errors.set_linenr(locals[pos]->line_number);
            errors.vrle2_local_is_argument(globals::str_mgr().text_of(a->identifier));
        }
        if (classes.feature_of_type(0, nullptr, classname, a->identifier))
            errors.vrfa_argument_is_feature(globals::str_mgr().text_of(a->identifier));
    }
    for (const auto &l : locals)
        if (classes.feature_of_type(0, nullptr, classname, l->identifier)) {
            errors.set_linenr(l->line_number);
            errors.vrle1_local_is_feature(globals::str_mgr().text_of(l->identifier));
        }
    // Equal names are neighbours after the sort, so one pass finds them.
    for (size_t i = 1; i < locals.size(); i++)
        if (locals[i - 1]->identifier == locals[i]->identifier)
            errors.vreg_duplicate_name(globals::str_mgr().text_of(locals[i]->identifier),
                                       locals[i]->line_number);
}

// ====== Look-ups ======

int32_t symtab::local_position(int32_t name) const {
    // Without this test size() - 1 would wrap around for an empty list.
    if (locals.empty()) return 0;
    size_t lo = 0, hi = locals.size() - 1;
    while (lo != hi) {
        size_t mid = (lo + hi) / 2;
        if (locals[mid]->identifier >= name)
            hi = mid;
        else
            lo = mid + 1;
    }
    return static_cast<int32_t>(lo);
}

ref<s_type> symtab::local_type(int32_t name) {
    if (name == globals::result_code()) {
        // The sign tells the two homes of Result apart: once slot 3 gives -3, while a C local
        // gives its packed slot and kind.
        last_index = once_index != -1 ? -once_index : indices.at(0);
        return type;
    }
    size_t pos = local_position(name);
    if (pos < locals.size() && locals[pos]->identifier == name) {
        last_index = indices.at(pos + 1);
        return locals[pos]->type;
    }
    // last_index keeps its former value when the name is not found, so it may be read only after a
    // result that is not null. The same holds for argument_type.
    return nullptr;
}

ref<s_type> symtab::argument_type(int32_t name) {
    if (name == globals::current_code()) {
        last_index = current_place;
        return classtype;
    }
    for (size_t i = 0; i < arguments.size(); i++)
        if (arguments[i]->identifier == name) {
            last_index = argument_place(static_cast<int32_t>(i));
            return arguments[i]->type;
        }
    return nullptr;
}

// ====== Features ======

ref<fl_fdesc> symtab::feature_of_current(int32_t name) {
    ref<fl_fdesc> f = globals::class_mgr().feature_of_type(0, nullptr, classname, name);
    // A precondition may use only features that every client of the routine can call, or a client
    // could not check it before the call.
    if (f && inside_precond && globals::env().check_vape) check_precondition_export(classname, name);
    if (f && !signature_loaded(*f)) f->adapt_to_type(classtype, classname);
    return f;
}

ref<fl_fdesc> symtab::feature_of_class(int32_t cls, int32_t name, const ref<s_type> &type) {
    class_mgr &classes = globals::class_mgr();
    err_hdl &errors = globals::err_hdl();
    result_anchor = current_anchor = -1;
    ref<fl_fdesc> f;
    // Both flags are used up by this look-up, so the next one is an ordinary call again unless
    // they are set anew.
    if (use_cr && check_cr) {
        use_cr = check_cr = false;
        // The client is 0 here because the right to create is decided by is_creation_proc_for, not
        // by the export list. A feature that is no creation procedure is dropped and reported like
        // an unknown one.
        f = classes.feature_of_type(0, type, cls, name);
        if (f && !classes.is_creation_proc_for(cls, classname, name)) f = nullptr;
        if (f && inside_precond && globals::env().check_vape) check_precondition_export(cls, name);
        if (!f)
            errors.vuex_unknown_creation_proc(globals::str_mgr().text_of(cls),
                                              globals::str_mgr().text_of(name));
    } else {
        use_cr = false;
        // The current class is named as the client only for a qualified call; an unqualified one
        // passes 0, as the look-ups in the class itself do.
        f = classes.feature_of_type(qualified_call ? classname : 0, type, cls, name);
        if (f && inside_precond && globals::env().check_vape) check_precondition_export(cls, name);
        if (!f)
            errors.vuex_unknown_feature(globals::str_mgr().text_of(cls), globals::str_mgr().text_of(name));
    }
    if (int32_t message = classes.obsolete_msg_of(cls, name); name != 0 && message != 0)
        errors.put_obsolete_warning(globals::str_mgr().text_of(name), globals::str_mgr().text_of(message));
    return f;
}

ref<fl_fdesc> symtab::target_feature(int32_t name) {
    ref<fl_fdesc> f = globals::class_mgr().feature_of_type(0, nullptr, classname, name);
    if (f && !signature_loaded(*f)) {
        f->adapt_to_type(classtype, classname);
        // The attribute's type is checked when its signature is first adapted, so repeated uses
        // don't repeat the report.
        if (f->is_attribute() && f->type) check_declaration(*f->type, f->line_number, name);
    }
    return f;
}

void symtab::check_precondition_export(int32_t cls, int32_t name) {
    // explist belongs to the routine last begun by start_routine; without one there are no clients
    // to compare with.
    if (!explist) return;
    for (int32_t client : explist->classes)
        if (client != globals::none_class_code() &&
            !globals::class_mgr().feature_of_type(client, nullptr, cls, name))
            globals::err_hdl().vape_not_exported(globals::str_mgr().text_of(client),
                                                 globals::str_mgr().text_of(cls),
                                                 globals::str_mgr().text_of(name));
}

void symtab::new_temp() {
    tempvars++;
    // maxtemp keeps the highest count reached in the routine, even if tempvars falls again.
    maxtemp = std::max(maxtemp, tempvars);
}

void symtab::add_anchor(int32_t i) {
    // Gaps are filled with -1, the value that means no anchor: adding at 2 to an empty table
    // leaves -1 at 0 and 1. i must not be negative.
    if (anchor_index.size() <= static_cast<size_t>(i)) anchor_index.resize(i + 1, -1);
    anchor_index[i] = current_anchor;
}

void adaptation::set_current_anchor(int32_t i) { globals::symtab().set_current_anchor(i); }
void adaptation::set_result_anchor() { globals::symtab().set_result_anchor(); }
void adaptation::add_anchor(int32_t i) { globals::symtab().add_anchor(i); }
// Before pass 3 (the checks of pass 2) no class is being translated.
void adaptation::parents_read(int32_t c) {
    if (int32_t reader = globals::symtab().classname) globals::dep_mgr().add_parent_dep(reader, c);
}

// ====== Selector caching ======

void symtab::start_selector_tables() {
    attribute_uses.clear();
    prolog.clear();
    attribute_alias.clear();
    inside_loop = 0;
}

// A use inside a loop weighs as much as ten outside.
void symtab::note_selector_use(int32_t key, const std::string &text) {
    add_selector_weight(key, inside_loop > 0 ? 10 : 1);
    prolog[key] = text;
}

// A new key starts from 0. It also needs a text from note_selector_use, because the printing
// methods read prolog.at(key), which throws when the key is missing.
void symtab::add_selector_weight(int32_t key, int32_t weight) { attribute_uses[key] += weight; }

void symtab::assign_selector_locals() {
    attribute_alias.clear();
    int32_t counter = 0;
    // A single use outside loops gains nothing from a cached pointer, so weight 1 gets no name.
    // One counter serves both kinds: a routine followed by an attribute gives "_fpt0" and "_vpt1".
    for (const auto &[key, weight] : attribute_uses)
        if (weight > 1) attribute_alias[key] = (key < 0 ? "_fpt" : "_vpt") + std::to_string(counter++);
}

const std::string *symtab::alias_of(int32_t key) const {
    auto it = attribute_alias.find(key);
    // The pointer refers into attribute_alias and is valid only until the table is cleared for the
    // next routine.
    return it == attribute_alias.end() ? nullptr : &it->second;
}

// A cached routine pointer is declared with the full parameter list of the routine
// its selector returns, taken from the selector's declaration in the class's list.
void symtab::print_selector_declarations(printer &p) const {
    const i_class &cls = globals::i_class();
    for (const auto &[key, name] : attribute_alias) {
        const std::string &text = prolog.at(key);
        p.put_string("    ");
        if (key < 0) {
            // The declaration is found by rebuilding the assignment text: feature 2 of class 7
            // gives " = FE16391(_a0);". The product is taken in 64 bits because a large feature
            // code times 8192 would overflow 32.
            auto d = std::find_if(cls.funct_sel.begin(), cls.funct_sel.end(), [&](const i_declf &e) {
                return " = FE" + std::to_string(int64_t{e.featurename} * 8192 + e.classname) + "(_a0);" ==
                        text;
            });
            // With no match the type is 0, printed as "void", and the parameter list stays empty.
            // A match prints, for example, "INTEGER (*_fpt0 )(RTF *, OBJREF);".
            p.put_ctype(d != cls.funct_sel.end() ? d->type : 0, false);
            p.put_string(" (*");
            p.put_string(name);
            p.put_string(" )(");
            if (d != cls.funct_sel.end()) {
                p.put_string("RTF *");
                if (d->arguments)
                    for (int32_t t : *d->arguments) {
                        p.put_string(", ");
                        p.put_ctype(t, false);
                    }
            }
            p.put_line(");");
        } else {
            // An attribute's selector is matched in the same way, with the prefix "VE", and yields
            // a pointer to the value, such as "INTEGER *_vpt1;".
            auto v = std::find_if(cls.var_sel.begin(), cls.var_sel.end(), [&](const i_declv &e) {
                return " = VE" + std::to_string(int64_t{e.featurename} * 8192 + e.classname) + "(_a0);" ==
                        text;
            });
            p.put_ctype(v != cls.var_sel.end() ? v->type : 0, false);
            p.put_string(" *");
            p.put_string(name);
            p.put_line(";");
        }
    }
}

// Prints lines such as "    _vpt1 = VE16391(_a0);", since the text kept in prolog starts with the
// equals sign. They must follow the declarations, and _a0 must already be set where they stand.
void symtab::print_selector_prolog(printer &p) const {
    for (const auto &[key, name] : attribute_alias) {
        p.put_string("    ");
        p.put_string(name);
        p.put_line(prolog.at(key));
    }
}
