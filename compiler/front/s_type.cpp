// Type nodes: sameness, which decides what counts as a changed declaration; generic
// substitution and copies; the type texts of messages; the stored form.
#include "s_type.h"

#include "mgrs.h"
#include "str_mgr.h"

// Each string lists the stored fields in alphabetical order, and the write and read routines at
// the end of the file must follow exactly that order. For s_b_type that means dim, then identifier
// and is_expanded, then size.
static persistent_class<s_type> type_registered("s_type", "identifier is_expanded");
static persistent_class<s_nctype> nctype_registered("s_nctype", "identifier is_expanded");
static persistent_class<s_gctype> gctype_registered("s_gctype", "actual_generics identifier is_expanded");
static persistent_class<s_s_type> s_type_registered("s_s_type", "identifier is_expanded");
static persistent_class<s_b_type> b_type_registered("s_b_type", "dim identifier is_expanded size");
static persistent_class<s_g_type> g_type_registered("s_g_type",
                                                    "constraint generic_index identifier is_expanded");
static persistent_class<s_a_type> a_type_registered("s_a_type", "anchor identifier is_expanded");
static persistent_class<s_p_type> p_type_registered("s_p_type", "identifier is_expanded");
static persistent_class<s_t_type> t_type_registered("s_t_type",
                                                    "count elements identifier is_expanded target_type");

// ====== Sameness ======

bool s_type::same(const s_type *other) const {
    // Void is never the same as a type. The node's kind is not looked at here; overrides add that
    // test where it matters.
    return other && other->identifier == identifier && other->is_expanded == is_expanded;
}

// Looser than same: is_expanded is left out, so an expanded and a plain use of one class match.
bool s_type::same_classtype(const s_type *other) const { return other && other->identifier == identifier; }

// A generic node with an empty actual list counts as the plain class type; one with actuals does
// not.
bool s_nctype::same(const s_type *other) const {
    if (!s_type::same(other)) return false;
    auto g = type_cast<s_gctype>(other);
    return !g || g->actual_generics.empty();
}

bool s_nctype::same_classtype(const s_type *other) const {
    if (!s_type::same_classtype(other)) return false;
    auto g = type_cast<s_gctype>(other);
    return !g || g->actual_generics.empty();
}

// Both lists of the same length and each actual the same as its counterpart.
static bool same_actuals(const ref_list<s_type> &a, const ref_list<s_type> &b) {
    if (a.size() != b.size()) return false;
    // Actuals are compared with same, not same_classtype, so a difference in is_expanded inside
    // the brackets counts even when the outer comparison ignores it.
    for (size_t i = 0; i < a.size(); i++)
        if (!a[i]->same(b[i].get())) return false;
    return true;
}

// The first test adds is_expanded; the second compares the class code and the actuals.
bool s_gctype::same(const s_type *other) const { return s_type::same(other) && same_classtype(other); }

bool s_gctype::same_classtype(const s_type *other) const {
    if (!s_type::same_classtype(other)) return false;
    if (auto g = type_cast<s_gctype>(other))
        return same_actuals(actual_generics, g->actual_generics);
    // Mirrors the rule in s_nctype, so that the answer does not depend on which of the two nodes
    // is asked.
    return type_cast<s_nctype>(other) && actual_generics.empty();
}

bool s_b_type::same(const s_type *other) const {
    auto b = type_cast<s_b_type>(other);
    // Only dim and size decide; identifier and is_expanded are not compared.
    return b && b->dim == dim && b->size == size;
}

bool s_g_type::same(const s_type *other) const {
    auto g = type_cast<s_g_type>(other);
    // The formal's position and its constraint decide, not its identifier. The constraint must not
    // be Void.
    return g && g->generic_index == generic_index && constraint->same(g->constraint.get());
}

bool s_a_type::same(const s_type *other) const {
    auto a = type_cast<s_a_type>(other);
    return a && a->anchor == anchor;
}

bool s_p_type::same(const s_type *other) const { return type_cast<s_p_type>(other) != nullptr; }

bool s_t_type::same(const s_type *other) const {
    auto t = type_cast<s_t_type>(other);
    if (!t || t->count != count) return false;
    for (int i = 0; i < count; i++) {
        const auto &mine = elements[i];
        // Elements may be Void, and a Void element matches only another Void. target_type takes no
        // part in the comparison.
        if (mine ? !mine->same(t->elements[i].get()) : t->elements[i] != nullptr) return false;
    }
    return true;
}

// ====== Substitution and copies ======

ref<s_type> s_type::substitute_generics(const ref_list<s_type> &) { return shared_from_this(); }

ref<s_type> s_g_type::substitute_generics(const ref_list<s_type> &actuals) {
    // The index counts from 0: with two actuals, index 1 gives the second and index 2 gives null,
    // which tells the caller that no actual fits.
    if (generic_index < 0 || static_cast<size_t>(generic_index) >= actuals.size()) return nullptr;
    return actuals[generic_index];
}

ref<s_type> s_gctype::substitute_generics(const ref_list<s_type> &actuals) {
    if (actual_generics.empty()) return shared_from_this();
    // Nodes are shared between trees, so the substitution works on a copy. Copying the list copies
    // only references, and replacing them leaves this node's own list as it was.
    auto copy = std::make_shared<s_gctype>(*this);
    for (auto &a : copy->actual_generics) {
        a = a->substitute_generics(actuals);
        // One formal without an actual, at any depth, makes the whole substitution null rather
        // than leaving a half-substituted type.
        if (!a) return nullptr;
    }
    return copy;
}

ref<s_type> s_type::duplicate() const { return clone(); }

ref<s_type> s_gctype::duplicate() const {
    auto copy = std::make_shared<s_gctype>(*this);
    // The copy constructor alone would leave both nodes pointing at the same actuals; duplicating
    // each one carries the copy down through nested generics.
    for (auto &a : copy->actual_generics) a = a->duplicate();
    return copy;
}

ref<s_type> s_g_type::duplicate() const {
    auto copy = std::make_shared<s_g_type>(*this);
    // Gives the copy a clone of the constraint instead of the shared reference; the constraint
    // must not be Void.
    copy->constraint = constraint->clone();
    return copy;
}

void s_c_type::set_actuals(ref_list<s_type>) {}

void s_t_type::make(int n) {
    count = n;
    // The slots start as Void. A negative n is turned into 0 because assign takes an unsigned
    // count and would otherwise ask for an enormous list.
    elements.assign(n > 0 ? n : 0, nullptr);
    target_type = any_type();
    identifier = mgrs::array_class_code();
}

const ref<const s_type> &s_t_type::any_type() {
    // Built on the first call, so the class code is read then and not during static
    // initialisation; all later calls return the same node.
    static const ref<const s_type> node = make_type<s_type>(mgrs::any_class_code());
    return node;
}

// ====== Predicates over the actuals ======

bool s_gctype::is_generic() const {
    // Each actual answers for its own actuals in turn, so a formal nested several levels deep is
    // still found. The two predicates below search the same way, and an empty list gives false.
    for (auto &a : actual_generics)
        if (a->is_generic()) return true;
    return false;
}

bool s_gctype::is_anchored() const {
    for (auto &a : actual_generics)
        if (a->is_anchored()) return true;
    return false;
}

bool s_gctype::is_bits() const {
    for (auto &a : actual_generics)
        if (a->is_bits()) return true;
    return false;
}

// ====== Stored form ======

void s_type::write(record_writer &w) const {
    w.integer(identifier);
    w.boolean(is_expanded);
}

void s_type::read(record_reader &r) {
    identifier = r.integer();
    is_expanded = r.boolean();
}

static void write_list(record_writer &w, const ref_list<s_type> &list) {
    w.integer(static_cast<int32_t>(list.size()));
    for (auto &t : list) w.ref(t);
}

static void read_list(record_reader &r, ref_list<s_type> &list) {
    list.resize(r.checked_count(r.integer(), 4));
    // Void is accepted here, unlike in field_reader's lists, because the elements of a
    // manifest-array type may be Void.
    for (auto &t : list) r.ref(t);
}

void s_gctype::write(record_writer &w) const {
    write_list(w, actual_generics);
    s_type::write(w);
}

void s_gctype::read(record_reader &r) {
    read_list(r, actual_generics);
    s_type::read(r);
}

void s_b_type::write(record_writer &w) const {
    w.integer(dim);
    // The inherited fields go between dim and size to keep the alphabetical layout.
    s_type::write(w);
    w.integer(size);
}

void s_b_type::read(record_reader &r) {
    dim = r.integer();
    s_type::read(r);
    size = r.integer();
}

void s_g_type::write(record_writer &w) const {
    w.ref(constraint);
    w.integer(generic_index);
    s_type::write(w);
}

void s_g_type::read(record_reader &r) {
    // Required because same and duplicate use the constraint without a null test.
    r.ref_required(constraint);
    generic_index = r.integer();
    s_type::read(r);
}

void s_a_type::write(record_writer &w) const {
    w.integer(anchor);
    s_type::write(w);
}

void s_a_type::read(record_reader &r) {
    anchor = r.integer();
    s_type::read(r);
}

void s_t_type::write(record_writer &w) const {
    // The element count is stored twice, here and at the head of the list: three elements write 3,
    // 3 and then three references.
    w.integer(count);
    write_list(w, elements);
    s_type::write(w);
    w.ref(target_type);
}

void s_t_type::read(record_reader &r) {
    count = r.integer();
    read_list(r, elements);
    // same indexes elements up to count, so the two must agree. The sign is tested first because a
    // negative count would turn into a huge size_t in the cast.
    if (count < 0 || elements.size() != static_cast<size_t>(count))
        throw damaged_record("manifest-array type with a wrong element count");
    s_type::read(r);
    r.ref(target_type);
}
