// Conformance of type nodes, with its quick rules, and the validity of a declaration against
// its class. Current is the source type, other the target.
#include "adaptation.h"
#include "class_mgr.h"
#include "globals.h"
#include "mgrs.h"
#include "s_type.h"
#include "type_mgr.h"

// constraint_of casts without a check, so is_formal must have returned true for the same node
// first.
static bool is_formal(const s_type *t) { return type_cast<s_g_type>(t) != nullptr; }
static const s_type *constraint_of(const s_type *formal) {
    return static_cast<const s_g_type *>(formal)->constraint.get();
}

// A false result means "not decided here", not "does not conform". Callers run this before
// cannot_conform, and the order matters: NONE to NONE is accepted here by same_classtype, while
// cannot_conform refuses any target of class NONE.
bool s_type::surely_conforms(const s_type *other) const {
    if (!other) return false;
    if (same_classtype(other)) return true;
    if (other->identifier == mgrs::general_class_code()) return true;
    if (identifier == mgrs::general_class_code() && other->identifier == mgrs::any_class_code()) return true;
    // A formal target is judged by its constraint: for G -> A, Current has to conform to A.
    if (is_formal(other)) return conforms(constraint_of(other));
    return identifier == mgrs::none_class_code() && !mgrs::type_mgr().is_expanded(other);
}

// True is a final no; false only means that the parents or actuals have to be looked at. Void
// counts as a no, so a caller that got past both quick rules may dereference other. For a formal
// target the answer is the reverse of the test in surely_conforms, so the search through the
// parents never starts with one.
bool s_type::cannot_conform(const s_type *other) const {
    if (!other || other->identifier == mgrs::none_class_code()) return true;
    bool expanded = mgrs::type_mgr().is_expanded(other);
    if (identifier == mgrs::none_class_code() && expanded) return true;
    if (is_formal(other)) return !conforms(constraint_of(other));
    // An expanded target takes only its own class type; inheritance does not help.
    return expanded && !same_classtype(other);
}

bool s_type::conforms(const s_type *) const { return false; }

// By default a declaration is valid when it conforms. Generic class types and formals have rules
// of their own; POINTER and manifest arrays accept any class type.
bool s_type::valid_declaration_of(const s_type *other) const { return conforms(other); }

// Some non-expanded parent type of the class conforms to other (or, for a declaration, is a
// valid declaration of it), with the actuals substituted into it when there are any.
bool s_type::some_parent(const s_type *other, const ref_list<s_type> &actuals, bool declaration) const {
    // The search climbs the inheritance graph by recursion, since the conforms of each parent type
    // looks at its own parents in turn. If C [G] inherits LIST [G], then C [A] is tested as LIST
    // [A].
    adaptation::parents_read(identifier);
    for (const auto &parent : mgrs::class_mgr().parent_types(identifier)) {
        ref<s_type> p = parent;
        if (!actuals.empty() && p) p = p->substitute_generics(actuals);
        // Substitution gives Void when a formal has no actual at its position; such a parent is
        // passed over and the search goes on with the next one.
        if (!p || mgrs::type_mgr().is_expanded(p.get())) continue;
        if (declaration ? p->valid_declaration_of(other) : p->conforms(other)) return true;
    }
    return false;
}

bool s_nctype::conforms(const s_type *other) const {
    if (surely_conforms(other)) return true;
    if (cannot_conform(other)) return false;
    return some_parent(other, {}, false);
}

bool s_gctype::class_conforms(const s_type *other, bool declaration) const {
    if (surely_conforms(other)) return true;
    if (cannot_conform(other)) return false;
    // Within one class the actuals alone decide and the parents are not tried: LIST [B] conforms
    // to LIST [A] when B conforms to A. A target of this class that is not a generic node fails.
    if (other->identifier == identifier) {
        auto g = type_cast<s_gctype>(other);
        return g && (declaration ? actuals_valid(g) : actuals_conform(g));
    }
    return some_parent(other, actual_generics, declaration);
}

bool s_gctype::conforms(const s_type *other) const { return class_conforms(other, false); }

bool s_gctype::valid_declaration_of(const s_type *other) const { return class_conforms(other, true); }

bool s_gctype::actuals_conform(const s_gctype *other) const {
    if (actual_generics.size() != other->actual_generics.size()) return false;
    for (size_t i = 0; i < actual_generics.size(); i++)
        if (!actual_generics[i]->conforms(other->actual_generics[i].get())) return false;
    return true;
}

bool s_gctype::actuals_valid(const s_gctype *other) const {
    if (actual_generics.size() != other->actual_generics.size()) return false;
    type_mgr &types = mgrs::type_mgr();
    for (size_t i = 0; i < actual_generics.size(); i++) {
        const s_type *a = actual_generics[i].get();
        // This test comes before the ordinary one, so that the special rule is recorded in the
        // type manager for such an actual. An invalid actual at an earlier position returns first
        // and leaves the rule unset.
        if (type_cast<s_p_type>(a) || (types.is_expanded(a) && !types.is_basic(a))) {
            types.set_special_rule();
            return false;
        }
        if (!a->valid_declaration_of(other->actual_generics[i].get())) return false;
    }
    return true;
}

bool s_s_type::conforms(const s_type *other) const {
    if (!other) return false;
    if (other->identifier == identifier) return true;
    if (some_parent(other, {}, false)) return true;
    int integer = mgrs::integer_class_code(), real = mgrs::real_class_code();
    // Each way; the conversion of a REAL to an INTEGER warns where it is made (caster).
    return (identifier == integer && other->identifier == real) ||
            (identifier == real && other->identifier == integer);
}

bool s_b_type::conforms(const s_type *other) const {
    if (!other) return false;
    // A shorter bit sequence fits a longer one: BIT 8 conforms to BIT 16, but not the reverse.
    if (auto b = type_cast<s_b_type>(other)) return bits() <= b->bits();
    return other->identifier == mgrs::bit_n_class_code() || other->identifier == mgrs::any_class_code();
}

bool s_g_type::conforms(const s_type *other) const {
    if (!other) return false;
    // Two formals match by position only; neither name nor constraint is compared. Against any
    // other target the constraint stands in for the formal.
    if (auto g = type_cast<s_g_type>(other)) return g->generic_index == generic_index;
    return constraint->conforms(other);
}

bool s_g_type::valid_declaration_of(const s_type *other) const {
    auto g = type_cast<s_g_type>(other);
    // Only another formal can be the counterpart; positions may differ, as the constraints alone
    // are compared.
    return g && constraint->conforms(g->constraint.get());
}

bool s_a_type::conforms(const s_type *other) const {
    // Anchors are not resolved here: an anchored type matches only one with the same anchor, so
    // other comparisons need the substituted types.
    auto a = type_cast<s_a_type>(other);
    return a && a->anchor == anchor;
}

bool s_p_type::conforms(const s_type *other) const {
    return type_cast<s_p_type>(other) != nullptr;
}

// The basic classes whose arrays a manifest array can become, and whether an element fits.
static bool fits_basic_array(int array, int element) {
    if (array == mgrs::i_array_class_code()) return element == mgrs::integer_class_code();
    if (array == mgrs::r_array_class_code())
        return element == mgrs::integer_class_code() || element == mgrs::real_class_code();
    if (array == mgrs::c_array_class_code()) return element == mgrs::character_class_code();
    return element == mgrs::boolean_class_code();
}

bool s_t_type::conforms(const s_type *other) const {
    if (!other) return false;
    int cls = other->identifier;
    if (cls == mgrs::array_class_code()) {
        auto g = type_cast<s_gctype>(other);
        if (!g) return false;
        // An empty manifest array passes this loop and the one below, so it conforms to every
        // generic ARRAY type and to the four basic arrays.
        for (const auto &e : elements)
            if (!e || g->actual_generics.empty() || !e->conforms(g->actual_generics[0].get())) return false;
    } else if (cls == mgrs::i_array_class_code() || cls == mgrs::r_array_class_code() ||
               cls == mgrs::c_array_class_code() || cls == mgrs::b_array_class_code()) {
        for (const auto &e : elements)
            if (!e || !fits_basic_array(cls, e->identifier)) return false;
    } else {
        return false;
    }
    // Only a successful test changes target_type, so a failed one keeps the earlier target. The
    // call needs other to be owned by a shared_ptr.
    target_type = other->shared_from_this();
    // The C file of the class being translated declares the descriptor the array is made from.
    adaptation::add_classdesc(cls % 8192);
    return true;
}
