// Translating the routines of the class being compiled from its syntax tree.
#include "call_mgr.h"
#include "cg_alist.h"
#include "class_mgr.h"
#include "dep_mgr.h"
#include "err_hdl.h"
#include "fdesc.h"
#include "globals.h"
#include "i_class.h"
#include "i_rout.h"
#include "s_class.h"
#include "s_feat.h"
#include "str_mgr.h"
#include "symtab.h"
#include "ulc_env.h"

namespace {

// A routine that no translated call may reach but the run-time library runs: one it calls by its
// C name, or a creation procedure without arguments, which becomes the descriptor's creation hook
// and runs on every expanded object of the class. The dead-code writer keeps it, and what it
// calls, like the routines of interface classes.
bool run_by_runtime(int32_t cls, int32_t name, const symtab &st) {
    if (i_rout::is_called_by_runtime(name * fdesc::seed_factor + cls)) return true;
    return st.arguments.empty() && globals::class_mgr().is_creation_proc(cls, name);
}

}  // namespace

void i_class::start_routine(int32_t name, bool rescue, bool external, const ref_list<s_entity> &locals) {
    symtab &st = globals::symtab();
    call_mgr &calls = globals::call_mgr();
    st.start_routine(name, rescue, external);
    st.set_locals(locals);
    calls.forget_calls(classname, name);
    calls.forget_selections(classname, name);
    calls.set_caller(classname, name);
    if (globals::class_mgr().interface_status(classname) || run_by_runtime(classname, name, st))
        calls.add_interface(classname, name);
    else
        calls.remove_interface(classname, name);
    st.check_locals();
    st.set_inside_precond(false);
}

void i_class::translate_routines(s_class &tree) {
    symtab &st = globals::symtab();
    st.set_inside_precond(false);
    classname = tree.identifier;
    add_include(classname);
    // The class's dependencies are forgotten before anything of it is translated, the invariant
    // included, so that what the invariant uses is recorded with the rest.
    globals::dep_mgr().set_crnt_class(classname);
    globals::dep_mgr().forget_class(classname);
    if (!globals::env().optimize) {
        // The invariant's calls are recorded under a name no feature has.
        int32_t invariant = globals::str_mgr().string_code("invariant");
        call_mgr &calls = globals::call_mgr();
        calls.forget_calls(classname, invariant);
        calls.forget_selections(classname, invariant);
        calls.set_caller(classname, invariant);
        st.reset_temps();
        classinv = globals::cg_alist().translate(tree.classinvariant);
        invtemps = st.maxtemp;
    }
    if (file_open && globals::err_hdl().count() == 0) print_invariant_part();
    for (auto &f : tree.features) {
        int32_t name = f->feature_name->identifier;
        if (auto r = std::dynamic_pointer_cast<s_e_rout>(f)) {
            globals::err_hdl().set_linenr(r->line_number);
            start_routine(name, r->rescue_clause != nullptr,
                          dynamic_cast<const s_x_rout *>(r.get()) != nullptr, r->locals);
            auto routine = std::make_shared<i_rout>();
            routine->make(*r);
            f = nullptr;
            add_routine(std::move(routine));
        } else if (auto d = std::dynamic_pointer_cast<s_d_rout>(f); d && !globals::env().optimize) {
            start_routine(name, false, false, {});
            auto routine = std::make_shared<i_rout>();
            routine->make_deferred(*d);
            f = nullptr;
            add_routine(std::move(routine));
        }
    }
}
