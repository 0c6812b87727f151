// Comparison of short-form features.
#include "sh_fdesc.h"

bool same_type(const ref<s_type> &a, const ref<s_type> &b) {
    // Void matches only Void, and returning here keeps the call below from going through a null a.
    if (!a || !b) return !a && !b;
    return a->same(b.get());
}

bool sh_fdesc::same(const sh_fdesc &other) const {
    // sig_index and sig_info take no part.
    return final_name == other.final_name && flags == other.flags && same_signature(other);
}

bool sh_fdesc::same_signature(const sh_fdesc &other) const {
    return same_type(type, other.type) && same_lists(formal_args, other.formal_args);
}
