// Sameness of type declarations, which decides what counts as a changed declaration.
#include "s_type.h"

bool s_type::same(const s_type *other) const {
    return other && other->identifier == identifier && other->is_expanded == is_expanded;
}

bool s_nctype::same(const s_type *other) const {
    if (!s_type::same(other)) return false;
    auto g = dynamic_cast<const s_gctype *>(other);
    return !g || g->actual_generics.empty();
}

bool s_gctype::same(const s_type *other) const {
    if (!s_type::same(other)) return false;
    if (auto g = dynamic_cast<const s_gctype *>(other)) {
        if (g->actual_generics.size() != actual_generics.size()) return false;
        for (size_t i = 0; i < actual_generics.size(); i++)
            if (!actual_generics[i]->same(g->actual_generics[i].get())) return false;
        return true;
    }
    return dynamic_cast<const s_nctype *>(other) && actual_generics.empty();
}

bool s_b_type::same(const s_type *other) const {
    auto b = dynamic_cast<const s_b_type *>(other);
    return b && b->dim == dim;
}

bool s_g_type::same(const s_type *other) const {
    auto g = dynamic_cast<const s_g_type *>(other);
    return g && g->generic_index == generic_index && constraint->same(g->constraint.get());
}

bool s_a_type::same(const s_type *other) const {
    auto a = dynamic_cast<const s_a_type *>(other);
    return a && a->anchor == anchor;
}

bool s_p_type::same(const s_type *other) const { return dynamic_cast<const s_p_type *>(other) != nullptr; }
