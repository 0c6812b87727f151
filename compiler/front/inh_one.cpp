// A parent clause applied to the parent's flat form, in the order the checks must run: the
// parent type, its generics, the renames (whose unknown names are reported after every feature
// was seen), then undefine, redefine, select and export by the features' new names.
#include "inh_one.h"

#include "class_mgr.h"
#include "err_hdl.h"
#include "mgrs.h"
#include "str_mgr.h"
#include "type_mgr.h"

::inh_one &globals::inh_one() {
    static ::inh_one *object = nullptr;
    return once(object);
}

bool inh_one::is_infix_name(int name) { return mgrs::str_mgr().text_of(name).starts_with("_i"); }
bool inh_one::is_prefix_name(int name) { return mgrs::str_mgr().text_of(name).starts_with("_p"); }

void inh_one::check_generic_count(const flat_if &pf) {
    ::err_hdl &errors = mgrs::err_hdl();
    ::class_mgr &classes = mgrs::class_mgr();
    std::string parent = mgrs::str_mgr().text_of(pf.classname);
    size_t written = actual_generics ? actual_generics->size() : 0;
    auto own = type_pointer_cast<s_gctype>(classes.classtype(pf.classname));
    if (!own) {
        if (written > 0) errors.vtug1_parent_not_generic(parent);
        return;
    }
    size_t formals = own->actual_generics.size();
    if (written == 0 && formals > 0) errors.vtug1_generic_count(parent);
    if (written > 0 && formals == 0) errors.vtug1_parent_not_generic(parent);
    if (written != formals) errors.vtug1_generic_count(parent);
}

ref<flat_if> inh_one::inherit(const ref<flat_if> &pf, const s_parent &p) {
    ::err_hdl &errors = mgrs::err_hdl();
    clause = &p;
    line_number = p.line_number;
    errors.set_linenr(line_number);
    if (!mgrs::type_mgr().valid_declaration(p.classtype.get())) errors.type_substitution_invalid(line_number);
    auto generic = type_pointer_cast<s_gctype>(p.classtype);
    actual_generics = generic && !generic->actual_generics.empty() ? &generic->actual_generics : nullptr;
    check_generic_count(*pf);
    bool has_renames = !p.rename_clause.empty();
    ref<flat_if> result = pf;
    if (has_renames) {
        result = std::make_shared<flat_if>();
        result->make();
        result->set_classname(pf->classname);
        result->set_classtype(pf->classtype);
    }
    used.assign(p.rename_clause.size(), false);
    for (auto &[name, f] : pf->features) {
        f->set_line_number(line_number);
        f->clear_marks();
        if (actual_generics && (f->sig_info & sh_fdesc::generic_signature))
            f->substitute_generics(*actual_generics);
        if (has_renames) {
            ref<fl_fdesc> g = f->twin();
            rename(*g);
            // Two features of the parent renamed to one name, or one renamed to the name of
            // another: the merger decides, as for two parents (only two effective features of
            // different origins clash).
            if (result->item(g->final_name))
                result->homonyms.push_back(g);
            else
                result->put(g);
        }
    }
    if (has_renames) {
        for (auto &[name, f] : result->features) f->rename_anchors(p.rename_clause);
        for (auto &h : result->homonyms) h->rename_anchors(p.rename_clause);
        for (size_t i = 0; i < used.size(); i++)
            if (!used[i]) errors.vhrc1_unknown_feature(mgrs::str_mgr().text_of(p.rename_clause[i]->old_name));
    }
    undefine(*result);
    redefine(*result);
    select(*result);
    export_(*result);
    return result;
}

bool inh_one::rename(fl_fdesc &g) {
    ::err_hdl &errors = mgrs::err_hdl();
    const auto &pairs = clause->rename_clause;
    size_t i = 0;
    while (i < pairs.size() && pairs[i]->old_name != g.final_name) i++;
    if (i == pairs.size()) return false;
    used[i] = true;
    int old_name = g.final_name, new_name = pairs[i]->new_name;
    g.set_final_name(new_name);
    g.set_renamed();
    if (is_infix_name(new_name)) {
        g.load_signature();
        if (g.formal_args.size() != 1 || !g.type)
            errors.vffd6_bad_infix_feature(mgrs::str_mgr().text_of(old_name));
    }
    if (!g.is_constant() && is_prefix_name(new_name)) {
        g.load_signature();
        if (!g.formal_args.empty() || !g.type)
            errors.vffd5_bad_prefix_feature(mgrs::str_mgr().text_of(old_name));
    }
    return true;
}

// A name that two features of the parent share names both; undefining it makes the effective
// ones deferred.
void inh_one::undefine(flat_if &result) {
    ::err_hdl &errors = mgrs::err_hdl();
    for (int name : clause->undefine_clause) {
        std::vector<fl_fdesc *> named = result.items(name);
        if (named.empty()) errors.vdus1_unknown_feature(mgrs::str_mgr().text_of(name));
        bool effective = false;
        for (fl_fdesc *f : named) {
            if (f->is_deferred()) continue;
            if ((f->flags & fdesc::frozen_bit) || !f->is_routine())
                errors.vdus2_frozen_or_attribute(mgrs::str_mgr().text_of(name));
            f->set_deferred();
            effective = true;
        }
        if (!effective) errors.vdus3_already_deferred(mgrs::str_mgr().text_of(name));
    }
}

void inh_one::redefine(flat_if &result) {
    ::err_hdl &errors = mgrs::err_hdl();
    for (int name : clause->redefine_clause) {
        std::vector<fl_fdesc *> named = result.items(name);
        if (named.empty()) errors.vdrs1_unknown_feature(mgrs::str_mgr().text_of(name));
        for (fl_fdesc *f : named) {
            if ((f->flags & fdesc::frozen_bit) || f->is_constant())
                errors.vdrs2_frozen_or_constant(mgrs::str_mgr().text_of(name));
            f->set_redefined();
        }
    }
}

void inh_one::select(flat_if &result) {
    for (int name : clause->select_clause) {
        std::vector<fl_fdesc *> named = result.items(name);
        if (named.empty()) mgrs::err_hdl().vmss_unknown_feature(mgrs::str_mgr().text_of(name));
        for (fl_fdesc *f : named) f->set_selected();
    }
}

// A later item overrides an earlier one for the same feature. "{}" exports to no class, as it
// does in a feature clause: an empty list would be interned as the list of ANY.
void inh_one::export_(flat_if &result) {
    for (const auto &item : clause->export_clause) {
        std::vector<int> clients = item->exported_to;
        if (clients.empty()) clients.push_back(mgrs::none_class_code());
        if (item->all_) {
            for (auto &[name, f] : result.features) f->set_exported_to(clients);
            for (auto &h : result.homonyms) h->set_exported_to(clients);
        } else {
            for (int name : item->feature_list) {
                std::vector<fl_fdesc *> named = result.items(name);
                if (named.empty()) mgrs::err_hdl().vlel2_unknown_feature(mgrs::str_mgr().text_of(name));
                for (fl_fdesc *f : named) f->set_exported_to(clients);
            }
        }
    }
}
