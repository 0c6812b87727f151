// One feature of a class's short form: its final name, its flag word in the class database,
// its signature (result type and formal arguments) and the key of that signature in the store.
#pragma once
#include "globals.h"
#include "s_feat.h"
#include "s_persist.h"
#include "str_mgr.h"

struct sh_fdesc : persistent, globals {
    // Signature kind bits of sig_info.
    static constexpr int generic_signature = 512, anchored_signature = 1024, bits_signature = 2048;
    // The seed of a feature of a class: its name code * 8192 + the class code.
    static int seed_of(int cls, int name) { return name * (str_mgr::max_class_code + 1) + cls; }

    int final_name = 0;
    int flags = 0;
    ref_list<s_entity> formal_args;  // the tree's own entity nodes; empty for other features
    int sig_index = 0;  // the seed of the feature in its class
    int sig_info = 0;
    ref<s_type> type;  // Void for a procedure

    void make(const s_fname &name, const ref<s_type> &result) {
        final_name = name.identifier;
        type = result;
    }
    void set_generic_flag() { sig_info |= generic_signature; }
    void set_anchored_flag() { sig_info |= anchored_signature; }
    void set_bits_flag() { sig_info |= bits_signature; }
    void set_flags(int w) { flags = w; }
    void put_sig_index(int k) { sig_index = k; }
    void set_formal_args(ref_list<s_entity> a) { formal_args = std::move(a); }

    // Same final name, same flag word and the same signature.
    bool same(const sh_fdesc &other) const;
    bool same_signature(const sh_fdesc &other) const;

    template <class S, class IO> static void fields(S &s, IO &io) {
        io("final_name", s.final_name);
        io("flags", s.flags);
        io("formal_args", s.formal_args);
        io("sig_index", s.sig_index);
        io("sig_info", s.sig_info);
        io("type", s.type);
    }
    S_PERSISTENT(sh_fdesc)
};

inline s_persistent_class<sh_fdesc> sh_fdesc_registered("sh_fdesc");

// Two types are the same declaration, Void standing for no type on both sides.
bool same_type(const ref<s_type> &a, const ref<s_type> &b);
