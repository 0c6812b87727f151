// The pass-2 driver: the classes in depth order, each with reason 2 flattened, the interrupt
// polled after each; the versions are reselected whenever a flattening has not been followed
// by a completed reselection, also one of an earlier run that failed or was interrupted.
#include "npass2.h"

#include <vector>

#include "class_mgr.h"
#include "comp_mgr.h"
#include "console.h"
#include "err_hdl.h"
#include "flat_if.h"
#include "inh_one.h"
#include "merger.h"
#include "mgrs.h"
#include "rt_bridge.h"
#include "short_db.h"
#include "short_if.h"
#include "s_type.h"
#include "str_mgr.h"
#include "type_mgr.h"
#include "universe.h"
#include "vers_mgr.h"

::npass2 &globals::npass2() {
    static ::npass2 *object = nullptr;
    return once(object);
}

// The exception code of the interrupt signal, which the run-time library records.
static constexpr int interrupt_code = 10037;

void npass2::execute() {
    ::class_mgr &classes = mgrs::class_mgr();
    ::comp_mgr &reasons = mgrs::comp_mgr();
    ::err_hdl &errors = mgrs::err_hdl();
    key_priority_queue queue = classes.sorted_classes();
    int total = static_cast<int>(queue.count()) - 1;
    int count = 0;
    bool interrupted = false;
    while (!queue.empty()) {
        int cls = queue.item();
        queue.remove();
        if (cls != mgrs::none_class_code()) {
            errors.set_path(classes.path_string(cls));
            errors.set_linenr(0);
            if (reasons.has_reason(cls, 2)) {
                count++;
                pass2_on_class(cls);
            }
            reasons.clear_reason(cls, 2);
        }
        if (rt_bridge::last_signal() == interrupt_code) {
            interrupted = true;
            break;
        }
    }
    if (interrupted) rt_bridge::raise("Pass 2", "aborted by user", 1);
    print_summary(count, total);
    if (vers_mgr::pending_reselect()) {
        classes.update_invariance();
        mgrs::vers_mgr().reselect();
    }
    check_root_creation();
}

// The program starts with the procedure the description names: it must be a creation procedure
// of the root class, declared there or inherited, and take no arguments. Checked in every run,
// since the description may name another procedure while the class stays as it was.
void npass2::check_root_creation() {
    const ::universe &u = globals::universe();
    ::class_mgr &classes = mgrs::class_mgr();
    ::err_hdl &errors = mgrs::err_hdl();
    int32_t root = mgrs::str_mgr().class_code(u.root);
    int32_t name = mgrs::str_mgr().string_code(u.root_creation);
    errors.set_path(classes.path_string(root));
    ref<flat_if> flat = classes.flat_form(root);
    fl_fdesc *creation = flat ? flat->item(name) : nullptr;
    if (!creation || !classes.is_creation_proc(root, name))
        errors.name_error(156, u.root_creation, 206, 0, std::nullopt);
    creation->load_signature();
    if (!creation->formal_args.empty()) errors.name_error(156, u.root_creation, 202, 0, std::nullopt);
}

// Each formal generic's constraint is a valid type of its class.
void npass2::check_constraints(const short_if &short_form) {
    auto own = type_pointer_cast<s_gctype>(short_form.classtype);
    if (!own) return;
    for (const auto &a : own->actual_generics) {
        auto formal = type_cast<s_g_type>(a.get());
        if (formal && !mgrs::type_mgr().valid_declaration(formal->constraint.get()))
            mgrs::err_hdl().vtug_vtcg_invalid_declaration(
                    0, formal->identifier, [](int code) { return mgrs::str_mgr().text_of(code); });
    }
}

// A basic class's objects are C values: its one attribute is the value itself, "item", of the
// class's own type, and the C text of a call on such a value reads no other.
void npass2::check_basic_attributes(const flat_if &flat) {
    ref<s_type> own = mgrs::class_mgr().classtype(flat.classname);
    if (!own || !mgrs::type_mgr().is_basic(own.get())) return;
    for (const auto &[name, f] : flat.features) {
        if (!f->is_attribute()) continue;
        f->load_signature();
        if (!f->type || f->type->identifier != flat.classname) {
            mgrs::err_hdl().set_linenr(f->line_number);
            mgrs::err_hdl().basic_class_attribute(mgrs::str_mgr().text_of(flat.classname),
                                                  mgrs::str_mgr().text_of(name));
        }
    }
}

// A failure between the start and the end of the class's pass 2 (a validity error, mostly)
// leaves a flattening half made, which the run's rescue saves: the class and the versions give
// it up first.
void npass2::pass2_on_class(int cls) {
    mgrs::vers_mgr().set_reselect_pending(cls);
    try {
        flatten(cls);
    } catch (...) {
        mgrs::class_mgr().abandon_pass2(cls);
        mgrs::vers_mgr().flattening_failed();
        throw;
    }
}

void npass2::flatten(int cls) {
    ::class_mgr &classes = mgrs::class_mgr();
    classes.start_pass2(cls);
    print_progress(cls);
    ref<short_if> short_form = short_db().retrieve(cls);
    if (!short_form) mgrs::err_hdl().internal_error_pass2();
    check_constraints(*short_form);
    std::vector<ref<flat_if>> flats;
    for (const auto &p : short_form->parents) {
        ref<flat_if> pf = classes.flat_form(p->classtype->identifier);
        if (!pf) mgrs::err_hdl().internal_error_pass2();
        flats.push_back(globals::inh_one().inherit(pf, *p));
    }
    ref<flat_if> flat = globals::merger().merge(cls, short_form.get(), flats);
    flat->set_classname(cls);
    flat->substitute_constants();
    check_basic_attributes(*flat);
    flat->store();
    classes.end_pass2(cls);
}

void npass2::print_progress(int cls) {
    std::string name = mgrs::str_mgr().text_of(mgrs::class_mgr().base_class(cls));
    console_put("Pass 2 on class " + name + "                \r");
}

void npass2::print_summary(int count, int total) {
    console_put("Pass 2 : " + std::to_string(count) + "/" + std::to_string(total) +
                " Classes recompiled.            \n");
}
