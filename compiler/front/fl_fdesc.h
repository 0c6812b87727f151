// One feature of a flat form: the short-form entry with its seeds, its precursor and joined
// features, its export lists and the marks of the parent clause being applied. Its signature
// is loaded from the signature store when first needed and changed in place by inheritance.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "fdesc.h"
#include "sh_fdesc.h"

class explist;
struct flat_if;
struct s_pair;

struct fl_fdesc : sh_fdesc {
    // Bits of flags beyond the stored flag word, and of sig_info.
    static constexpr int written_here = 8192;  // declared or redeclared in this class
    static constexpr int redeclares_routine =
            fdesc::attribute_redeclaring_routine_bit;  // an attribute that redeclares a routine
    static constexpr int signature_loaded = 4096;

    ref<fl_fdesc> check_feature;  // the precursor this feature redeclares; Void when none
    std::optional<std::vector<int>> exported_to;  // this class's own export clause for it
    std::shared_ptr<explist> inherited_exports;
    bool is_redefined = false, is_renamed = false, is_selected = false;
    ref_list<fl_fdesc> joines;  // the inherited deferred features it joins
    int last_redefinition = 0;  // seed of the version this class uses
    int line_number = 0;
    bool new_signature = false;  // its signature was stored anew with this flat form
    int origin_and_seed = 0;
    int parent_id = 0;  // its seed in the class it comes from

    // A feature written in the class itself, from its short form and its stored descriptor.
    void make_from_short(const sh_fdesc &d, int cls, const fdesc &stored);
    // A stored feature of a class, its signature not yet loaded.
    void make_from_fdesc(int cls, int name, const fdesc &stored);
    // A copy that can be changed without changing the parent's entry.
    ref<fl_fdesc> twin() const { return std::make_shared<fl_fdesc>(*this); }

    void load_signature();
    void substitute_generics(const ref_list<s_type> &actuals);
    void substitute2_anchors(flat_if &flat);
    void substitute_constants(flat_if &flat);
    void rename_anchors(const ref_list<s_pair> &pairs);
    static ref<s_type> renamed_anchor(const ref<s_type> &type, const ref_list<s_pair> &pairs);
    // The signature as a client sees it through type, a class type of class: actual generics
    // substituted and anchors resolved, each anchor noted in the pass-3 symbol table.
    void adapt_to_type(const ref<s_type> &type, int cls);
    // The redeclaration and join rules against the precursor and the joined features.
    void check(flat_if &flat);
    // Every type of the signature is a valid declaration in the flat form.
    void check_types(flat_if &flat);

    void set_final_name(int n) { final_name = n; }
    void set_line_number(int n) { line_number = n; }
    void set_last_redefinition(int s) { last_redefinition = s; }
    void set_origin_and_seed(int s) { origin_and_seed = s; }
    void set_check_feature(ref<fl_fdesc> f) { check_feature = std::move(f); }
    void set_exported_to(std::vector<int> clients) { exported_to = std::move(clients); }
    void set_joines(const ref_list<fl_fdesc> &list) { joines = list; }
    void set_renamed() { is_renamed = true; }
    void set_redefined() { is_redefined = true; }
    void set_selected() { is_selected = true; }
    void clear_marks() { is_redefined = is_renamed = is_selected = false; }
    void set_deferred() { flags |= fdesc::deferred_bit; }
    void set_written_here(bool b) { flags = b ? flags | written_here : flags & ~written_here; }
    void set_routine_redeclared_as_attribute(bool b) {
        flags = b ? flags | redeclares_routine : flags & ~redeclares_routine;
    }
    void clear_generic() { sig_info &= ~generic_signature; }
    void clear_anchored() { sig_info &= ~anchored_signature; }
    void clear_bits() { sig_info &= ~bits_signature; }
    void set_new_signature() { new_signature = true; }
    void clear_new_signature() { new_signature = false; }

    bool is_deferred() const { return flags & fdesc::deferred_bit; }
    bool is_constant() const { return flags & fdesc::constant_bit; }
    bool is_attribute() const { return flags & fdesc::attribute_bit; }
    bool is_routine() const { return flags & fdesc::routine_bit; }
};
