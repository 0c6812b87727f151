// Flat features: made from short forms and stored descriptors, their signatures loaded
// lazily and rewritten by the substitutions of inheritance, and their checks at the store.
#include "fl_fdesc.h"

#include "adaptation.h"
#include "checker.h"
#include "err_hdl.h"
#include "flat_if.h"
#include "globals.h"
#include "mgrs.h"
#include "s_class.h"
#include "s_type.h"
#include "sigdb.h"
#include "signatur.h"
#include "str_mgr.h"
#include "type_mgr.h"

namespace {

// These bits have the same positions in flags and sig_info, so one mask moves them between the two
// words. It leaves out signature_loaded, so assigning a masked value also marks the signature as
// not loaded.
const int signature_kinds =
        sh_fdesc::generic_signature | sh_fdesc::anchored_signature | sh_fdesc::bits_signature;

// A copy of the argument entity with another type: the loaded entities may be shared.
ref<s_entity> with_type(const s_entity &arg, ref<s_type> t) {
    auto copy = std::make_shared<s_entity>(arg);
    copy->type = std::move(t);
    return copy;
}

}  // namespace

void fl_fdesc::make_from_short(const sh_fdesc &d, int cls, const fdesc &stored) {
    final_name = d.final_name;
    // A feature written in this class is its own origin and its own latest version, so all three
    // seeds are equal; a stored feature may carry an ancestor's seeds instead.
    origin_and_seed = parent_id = last_redefinition = seed_of(cls, final_name);
    flags = d.flags | written_here;
    sig_index = stored.signature;
    // The short feature's own bits come from the class text; the stored flags may have lost the
    // BIT bit when an earlier flattening resolved the size.
    sig_info = (flags | d.sig_info) & signature_kinds;
    // The loaded mark is still clear, so the first load_signature replaces this type and these
    // arguments with the signature stored at sig_index.
    type = d.type;
    formal_args = d.formal_args;
    inherited_exports = stored.export_list;
}

void fl_fdesc::make_from_fdesc(int cls, int name, const fdesc &stored) {
    final_name = name;
    // Only this seed is computed from cls; the origin and last redefinition are copied from the
    // store and may name another class.
    parent_id = seed_of(cls, name);
    origin_and_seed = stored.origin_and_seed;
    last_redefinition = stored.last_redefinition;
    flags = stored.flags;
    sig_index = stored.signature;
    sig_info = flags & signature_kinds;
    inherited_exports = stored.export_list;
}

// The store's signature is shared by the run: the substitutions build new nodes, never change it.
void fl_fdesc::load_signature() {
    // Loading twice would throw away the substitutions already made in place, so every method that
    // rewrites the signature calls this first and relies on the early return.
    if (sig_info & signature_loaded) return;
    auto stored = std::dynamic_pointer_cast<const ::signatur>(globals::sigdb().item(sig_index));
    // When the store has no signature at this index, the feature gets no type and no arguments but
    // still counts as loaded, and flat_if::store then puts its signature under that index.
    type = stored ? stored->type : nullptr;
    formal_args = stored ? stored->arguments : ref_list<s_entity>{};
    sig_info |= signature_loaded;
}

// A substitution that fails (an actual missing at a formal's position) is an invalid parent type.
void fl_fdesc::substitute_generics(const ref_list<s_type> &actuals) {
    load_signature();
    // The kinds are gathered anew over the result and all arguments, because an actual can remove
    // or add one. With G replaced by INTEGER the generic bit goes; with G replaced by a formal of
    // the heir it stays.
    bool generic = false, anchored = false, bits = false;
    auto substituted = [&](const ref<s_type> &t) {
        ref<s_type> n = t->substitute_generics(actuals);
        if (!n) mgrs::err_hdl().type_substitution_invalid(line_number);
        generic = generic || n->is_generic();
        anchored = anchored || n->is_anchored();
        bits = bits || n->is_bits();
        return n;
    };
    // A feature without a result has a null type, which is skipped here and in the other
    // substitutions.
    if (type) type = substituted(type);
    for (auto &arg : formal_args) arg = with_type(*arg, substituted(arg->type));
    generic ? set_generic_flag() : clear_generic();
    anchored ? set_anchored_flag() : clear_anchored();
    bits ? set_bits_flag() : clear_bits();
}

void fl_fdesc::substitute2_anchors(flat_if &flat) {
    load_signature();
    // The lambda reads formal_args by reference while the loop below replaces its elements: the
    // result is resolved against the arguments as they were, and each argument sees the earlier
    // ones already resolved.
    auto resolved = [&](const ref<s_type> &t) {
        ref<s_type> n = t->substitute2_anchors(flat, formal_args);
        if (!n) mgrs::err_hdl().vtat_invalid_anchor(mgrs::str_mgr().text_of(final_name));
        return n;
    };
    if (type) type = resolved(type);
    for (auto &arg : formal_args) arg = with_type(*arg, resolved(arg->type));
    // The precursor and joined features are resolved in the same flat form, so that check compares
    // types resolved alike.
    if (check_feature) check_feature->substitute2_anchors(flat);
    for (auto &j : joines) j->substitute2_anchors(flat);
}

void fl_fdesc::substitute_constants(flat_if &flat) {
    load_signature();
    if (type) type = type->substitute_constants(flat, formal_args);
    for (auto &arg : formal_args) arg = with_type(*arg, arg->type->substitute_constants(flat, formal_args));
    // The precursor and joined features are entered only while their own BIT bit is set. Each call
    // clears that bit at its end, so one shared by several features is resolved once.
    if (check_feature && (check_feature->sig_info & bits_signature))
        check_feature->substitute_constants(flat);
    for (auto &j : joines)
        if (j->sig_info & bits_signature) j->substitute_constants(flat);
    clear_bits();
}

// The type must be an anchored one, since the cast result is used unchecked. The first matching
// pair ends the search, so with the renames a to b and b to a, an anchor a becomes b and is not
// turned back. The node is cloned before the change because other signatures may hold it; without
// a match the same node is returned.
ref<s_type> fl_fdesc::renamed_anchor(const ref<s_type> &type, const ref_list<s_pair> &pairs) {
    auto anchored = type_pointer_cast<s_a_type>(type);
    for (const auto &p : pairs) {
        if (p->old_name == anchored->anchor) {
            auto renamed = std::static_pointer_cast<s_a_type>(anchored->clone());
            renamed->set_anchor(p->new_name);
            return renamed;
        }
    }
    return type;
}

void fl_fdesc::rename_anchors(const ref_list<s_pair> &pairs) {
    // Testing the bit first avoids loading the signature of a feature that has no anchor to
    // rename.
    if (!(sig_info & anchored_signature)) return;
    load_signature();
    if (type_pointer_cast<s_a_type>(type)) type = renamed_anchor(type, pairs);
    for (auto &arg : formal_args)
        if (type_pointer_cast<s_a_type>(arg->type))
            arg = with_type(*arg, renamed_anchor(arg->type, pairs));
}

// Works in place, so a caller that still needs the class's own signature must adapt a twin.
// Generics go first, so the anchor step already sees the client's actuals in the formal arguments.
void fl_fdesc::adapt_to_type(const ref<s_type> &client_type, int cls) {
    ::err_hdl &errors = mgrs::err_hdl();
    load_signature();
    auto generic = type_pointer_cast<s_gctype>(client_type);
    if (generic && !generic->actual_generics.empty()) {
        const ref_list<s_type> &actuals = generic->actual_generics;
        if (type) {
            type = type->substitute_generics(actuals);
            if (!type) errors.vtug_vtcg_invalid_actual_generics(mgrs::str_mgr().text_of(final_name));
        }
        for (auto &arg : formal_args) {
            ref<s_type> t = arg->type->substitute_generics(actuals);
            // Here the report names the argument, while a failing result type is reported under
            // the feature's name.
            if (!t) errors.vtug_vtcg_invalid_actual_generics(mgrs::str_mgr().text_of(arg->identifier));
            arg = with_type(*arg, t);
        }
    }
    if (type) {
        // Reset, substitution and recording belong together for each type: -1 clears the anchor
        // left by the previous type before this one is resolved, and the call afterwards records
        // the outcome for the result or for argument i.
        adaptation::set_current_anchor(-1);
        type = type->substitute_anchors(client_type, cls, formal_args);
        if (!type) errors.vtat_invalid_anchor(mgrs::str_mgr().text_of(final_name));
        adaptation::set_result_anchor();
    }
    for (size_t i = 0; i < formal_args.size(); i++) {
        adaptation::set_current_anchor(-1);
        ref<s_type> t = formal_args[i]->type->substitute_anchors(client_type, cls, formal_args);
        if (!t) errors.vtat_invalid_anchor(mgrs::str_mgr().text_of(final_name));
        formal_args[i] = with_type(*formal_args[i], t);
        adaptation::add_anchor(static_cast<int32_t>(i));
    }
}

// Joined features are compared with this feature, not with one another. flat_if::store runs this
// before it hands the feature to the class database.
void fl_fdesc::check(flat_if &flat) {
    if (check_feature) globals::checker().check_redeclaration(*this, *check_feature, flat);
    for (auto &j : joines) globals::checker().check_join(*this, *j, flat);
}

void fl_fdesc::check_types(flat_if &flat) {
    load_signature();
    auto valid = [&](const ref<s_type> &t) {
        // The resolved type serves only this test and is then dropped, so the signature keeps its
        // anchors. A null result counts as invalid and is caught before valid_declaration is
        // asked.
        ref<s_type> resolved = t->substitute2_anchors(flat, formal_args);
        if (!resolved || !mgrs::type_mgr().valid_declaration(resolved.get()))
            mgrs::err_hdl().vtug_vtcg_invalid_declaration(
                    0, final_name, [](int code) { return mgrs::str_mgr().text_of(code); });
    };
    if (type) valid(type);
    for (const auto &arg : formal_args) valid(arg->type);
}
