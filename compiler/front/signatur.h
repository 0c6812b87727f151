// A feature's signature as the signature store keeps it: the result type and the argument entities.
#pragma once
#include "s_feat.h"
#include "s_persist.h"

struct signatur : persistent {
    ref_list<s_entity> arguments;  // empty for a feature without arguments
    ref<s_type> type;  // Void for a feature without result

    void make(const ref<s_type> &result, const ref_list<s_entity> &args) {
        type = result;
        arguments = args;
    }
    // This object, or the same result type (both Void, or same) and pairwise the same arguments.
    bool same(const signatur &other) const;
    // A copy whose types and arguments can be changed without changing this one.
    ref<signatur> duplicate() const;

    template <class S, class IO> static void fields(S &s, IO &io) {
        io("arguments", s.arguments);
        io("type", s.type);
    }
    S_PERSISTENT(signatur)
};

inline s_persistent_class<signatur> signatur_registered("signatur");
