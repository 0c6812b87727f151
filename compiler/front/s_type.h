// Type nodes: every type written in a class text becomes one of these. Their operations are
// the type rules: sameness, generic substitution, conformance, declaration validity and the
// type texts of messages. Nodes are stored with syntax trees, short forms and signatures.
#pragma once
#include <cstdint>
#include <string>

#include "record_codec.h"
#include "s_ref.h"

// A shallow copy of the node, of its own class.
struct flat_if;
struct s_entity;

#define S_TYPE_CLONE(T)                                                                                      \
    ref<s_type> clone() const override { return std::make_shared<T>(*this); }

// What a node is. The passes test the kind of nearly every type they meet; a virtual call
// answers it where a dynamic_cast walked the class hierarchy and compared type names.
enum class type_kind : uint8_t { other, class_type, plain, generic, basic, bits, formal, anchored, pointer, manifest };

// The kind of a node class that has no heirs.
#define S_TYPE_KIND(K)                                                                                       \
    static bool holds(type_kind k) { return k == type_kind::K; }                                             \
    type_kind kind() const override { return type_kind::K; }

struct s_type : persistent, std::enable_shared_from_this<s_type> {
    int identifier = 0;  // class code; a formal's name code; 0 for an anchored type
    bool is_expanded = false;

    virtual type_kind kind() const { return type_kind::other; }

    // The two declarations are the same.
    virtual bool same(const s_type *other) const;
    // Registers the classes the type names with pass 1 and, in a feature's signature, marks
    // the signature as holding a formal generic, an anchor or a named BIT size.
    virtual void pass1(bool in_signature) const;
    // The type with every formal generic replaced by the actual at its position; Void when a
    // formal has no actual there, so that the caller reports the invalid declaration.
    virtual ref<s_type> substitute_generics(const ref_list<s_type> &actuals);
    // A copy that can be changed without changing a shared node.
    virtual ref<s_type> duplicate() const;
    // The anchors resolved in a class's flat form (pass 2); Void when one is invalid.
    virtual ref<s_type> substitute2_anchors(flat_if &flat, const ref_list<s_entity> &args);
    // The anchors resolved for a client that sees the feature through type, a class type of
    // class, or in pass 3; Void when one is invalid.
    virtual ref<s_type> substitute_anchors(const ref<s_type> &type, int cls, const ref_list<s_entity> &args);
    // The BIT sizes named by constants resolved in the flat form; a bad constant is reported.
    virtual ref<s_type> substitute_constants(flat_if &flat, const ref_list<s_entity> &args);
    // The same class type, expandedness ignored.
    virtual bool same_classtype(const s_type *other) const;
    // The type's text in messages.
    virtual std::string type_str() const;
    // Current conforms to other (Void: never).
    virtual bool conforms(const s_type *other) const;
    // Current is a valid declaration of the class whose own class type is other.
    virtual bool valid_declaration_of(const s_type *other) const;
    // A formal generic, an anchored type, a BIT size named by a constant occurs in the type.
    virtual bool is_generic() const { return false; }
    virtual bool is_anchored() const { return false; }
    virtual bool is_bits() const { return false; }

    virtual ref<s_type> clone() const { return std::make_shared<s_type>(*this); }
    void set_identifier(int id) { identifier = id; }
    // The quick rules by which Current surely conforms to other, or surely cannot.
    bool surely_conforms(const s_type *other) const;
    bool cannot_conform(const s_type *other) const;
    // The code letters of an expansion name ("_io_hash_table" gives "io"); empty for other names.
    std::string generic_codes() const;

    const char *class_name() const override { return "s_type"; }
    void write(record_writer &w) const override;
    void read(record_reader &r) override;

protected:
    // The non-expanded parent types of the class, each tested by its own rule.
    bool some_parent(const s_type *other, const ref_list<s_type> &actuals, bool declaration) const;
};

// Class types, the static type of parent types.
struct s_c_type : s_type {
    static bool holds(type_kind k) {
        return k == type_kind::class_type || k == type_kind::plain || k == type_kind::generic ||
                k == type_kind::basic || k == type_kind::bits;
    }
    type_kind kind() const override { return type_kind::class_type; }
    // Sets the actual generics of a generic class type; nothing for other class types.
    virtual void set_actuals(ref_list<s_type> actuals);
};

// A class type without actual generics.
struct s_nctype : s_c_type {
    S_TYPE_KIND(plain)
    bool same(const s_type *other) const override;
    bool same_classtype(const s_type *other) const override;
    std::string type_str() const override;
    bool conforms(const s_type *other) const override;
    S_TYPE_CLONE(s_nctype)
    const char *class_name() const override { return "s_nctype"; }
};

// A generic class type such as LIST [A, B]; for an expansion name only the reference actuals.
struct s_gctype : s_c_type {
    S_TYPE_KIND(generic)
    ref_list<s_type> actual_generics;  // empty stands for Void

    bool same(const s_type *other) const override;
    void pass1(bool in_signature) const override;
    ref<s_type> substitute_generics(const ref_list<s_type> &actuals) override;
    ref<s_type> duplicate() const override;
    ref<s_type> substitute2_anchors(flat_if &flat, const ref_list<s_entity> &args) override;
    ref<s_type> substitute_anchors(const ref<s_type> &type, int cls, const ref_list<s_entity> &args) override;
    ref<s_type> substitute_constants(flat_if &flat, const ref_list<s_entity> &args) override;
    bool same_classtype(const s_type *other) const override;
    std::string type_str() const override;
    bool conforms(const s_type *other) const override;
    bool valid_declaration_of(const s_type *other) const override;
    bool is_generic() const override;
    bool is_anchored() const override;
    bool is_bits() const override;
    void set_actuals(ref_list<s_type> actuals) override { actual_generics = std::move(actuals); }

    // Equal counts and each actual conforming to its counterpart (covariant).
    bool actuals_conform(const s_gctype *other) const;
    // Equal counts and each actual a valid declaration of its counterpart; a POINTER or an
    // expanded non-basic actual fails at once under the special rule.
    bool actuals_valid(const s_gctype *other) const;

    S_TYPE_CLONE(s_gctype)
    const char *class_name() const override { return "s_gctype"; }
    void write(record_writer &w) const override;
    void read(record_reader &r) override;

private:
    bool class_conforms(const s_type *other, bool declaration) const;
};

// A basic type: INTEGER, REAL, CHARACTER, BOOLEAN.
struct s_s_type : s_c_type {
    S_TYPE_KIND(basic)
    bool conforms(const s_type *other) const override;
    S_TYPE_CLONE(s_s_type)
    const char *class_name() const override { return "s_s_type"; }
};

// BIT n.
struct s_b_type : s_c_type {
    S_TYPE_KIND(bits)
    int dim = 0;  // as declared: the number of bits, or -k for the constant of name code k
    int size = 0;  // a named size as last resolved in a flat form; 0 until then

    // The number of bits: the declared number, or the constant's value once resolved. The
    // declared form stays, so that a flat form made again sees a changed constant.
    int bits() const { return dim >= 0 ? dim : size; }

    bool same(const s_type *other) const override;
    void pass1(bool in_signature) const override;
    std::string type_str() const override;
    bool conforms(const s_type *other) const override;
    // A copy whose size is the named constant's value; the declared form is kept.
    ref<s_type> substitute_constants(flat_if &flat, const ref_list<s_entity> &args) override;
    bool is_bits() const override { return dim < 0; }

    S_TYPE_CLONE(s_b_type)
    const char *class_name() const override { return "s_b_type"; }
    void write(record_writer &w) const override;
    void read(record_reader &r) override;
};

// A formal generic parameter of the current class.
struct s_g_type : s_type {
    S_TYPE_KIND(formal)
    ref<s_type> constraint;  // never Void: GENERAL for an unconstrained formal
    int generic_index = 0;  // position in the class header's formal generic list, from 0

    bool same(const s_type *other) const override;
    void pass1(bool in_signature) const override;
    ref<s_type> substitute_generics(const ref_list<s_type> &actuals) override;
    ref<s_type> duplicate() const override;
    std::string type_str() const override;
    bool conforms(const s_type *other) const override;
    bool valid_declaration_of(const s_type *other) const override;
    bool is_generic() const override { return true; }
    void set_generic_index(int index) { generic_index = index; }
    void set_constraint(ref<s_type> c) { constraint = std::move(c); }

    S_TYPE_CLONE(s_g_type)
    const char *class_name() const override { return "s_g_type"; }
    void write(record_writer &w) const override;
    void read(record_reader &r) override;
};

// like x.
struct s_a_type : s_type {
    S_TYPE_KIND(anchored)
    int anchor = 0;  // name code of the anchor; the code of "current" for like Current

    bool same(const s_type *other) const override;
    void pass1(bool in_signature) const override;
    ref<s_type> substitute2_anchors(flat_if &flat, const ref_list<s_entity> &args) override;
    ref<s_type> substitute_anchors(const ref<s_type> &type, int cls, const ref_list<s_entity> &args) override;
    std::string type_str() const override;
    bool conforms(const s_type *other) const override;
    bool is_anchored() const override { return true; }
    void set_anchor(int a) { anchor = a; }

    S_TYPE_CLONE(s_a_type)
    const char *class_name() const override { return "s_a_type"; }
    void write(record_writer &w) const override;
    void read(record_reader &r) override;
};

// POINTER.
struct s_p_type : s_type {
    S_TYPE_KIND(pointer)
    bool same(const s_type *other) const override;
    void pass1(bool) const override {}
    bool same_classtype(const s_type *other) const override { return same(other); }
    bool conforms(const s_type *other) const override;
    bool valid_declaration_of(const s_type *) const override { return true; }
    S_TYPE_CLONE(s_p_type)
    const char *class_name() const override { return "s_p_type"; }
};

// The type of a manifest array of count elements.
struct s_t_type : s_type {
    S_TYPE_KIND(manifest)
    int count = 0;
    ref_list<s_type> elements;  // element i at index i - 1
    // The type the array was last found to conform to; at first the shared ANY node.
    mutable ref<const s_type> target_type;

    // One plain node of class ANY, the first target of every manifest array.
    static const ref<const s_type> &any_type();
    void make(int n);
    void put_element(ref<s_type> t, int i) { elements[i - 1] = std::move(t); }

    bool same(const s_type *other) const override;
    bool same_classtype(const s_type *other) const override { return same(other); }
    bool conforms(const s_type *other) const override;
    bool valid_declaration_of(const s_type *) const override { return true; }

    S_TYPE_CLONE(s_t_type)
    const char *class_name() const override { return "s_t_type"; }
    void write(record_writer &w) const override;
    void read(record_reader &r) override;
};

#undef S_TYPE_CLONE
#undef S_TYPE_KIND

// The node as a T when it is one, else null: dynamic_cast for the type nodes.
template <class T> const T *type_cast(const s_type *t) {
    return t && T::holds(t->kind()) ? static_cast<const T *>(t) : nullptr;
}
template <class T> T *type_cast(s_type *t) { return t && T::holds(t->kind()) ? static_cast<T *>(t) : nullptr; }
template <class T, class U> std::shared_ptr<T> type_pointer_cast(const std::shared_ptr<U> &t) {
    return t && T::holds(t->kind()) ? std::static_pointer_cast<T>(t) : nullptr;
}

template <class T> ref<T> make_type(int identifier, bool is_expanded = false) {
    auto t = std::make_shared<T>();
    t->identifier = identifier;
    t->is_expanded = is_expanded;
    return t;
}
