// The type checker's entry for conformance and declaration validity. It keeps no data: a failed
// test leaves the two type texts and the special-rule note with the error handler, for the
// report that the caller makes next.
#pragma once

struct s_type;

class type_mgr {
public:
    // Either type may be Void (a type-less expression): two Void types conform, one does not.
    bool conforms(const s_type *source, const s_type *target);
    // The type is a valid declaration of its class (actual generics against their constraints).
    bool valid_declaration(const s_type *type);
    // The next conformance report prints the implementation constraint on actual generics.
    void set_special_rule();
    // Declared expanded, or of a class declared expanded.
    bool is_expanded(const s_type *type);
    // INTEGER, CHARACTER, BOOLEAN or REAL.
    bool is_basic(const s_type *type);
};
