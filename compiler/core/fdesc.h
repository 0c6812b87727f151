// One stored feature of a class in compact form: flag word, seeds, signature index, value,
// export list and obsolete message. Interned by the class database, so equal descriptors
// are one object and are compared by reference.
#pragma once
#include <cstdint>
#include <memory>

#include "record_codec.h"

class explist;
class flags;
struct fl_fdesc;

class fdesc : public persistent {
public:
    // Bits of the flag word.
    static constexpr int32_t routine_bit = 1;
    static constexpr int32_t constant_bit = 2;
    static constexpr int32_t attribute_bit = 4;
    static constexpr int32_t once_bit = 8;
    static constexpr int32_t deferred_bit = 16;
    static constexpr int32_t frozen_bit = 32;
    static constexpr int32_t external_bit = 64;
    static constexpr int32_t simple_require_bit = 128;  // plain "require", not "require else"
    static constexpr int32_t simple_ensure_bit = 256;  // plain "ensure", not "ensure then"
    static constexpr int32_t generic_bit = 512;  // a formal generic in the signature
    static constexpr int32_t anchored_bit = 1024;  // an anchored type in the signature
    static constexpr int32_t bits_bit = 2048;  // a BIT type in the signature
    static constexpr int32_t attribute_redeclaring_routine_bit = 16384;
    // A seed is name code * seed_factor + class code.
    static constexpr int32_t seed_factor = 8192;

    std::shared_ptr<explist> export_list;
    int32_t flags = 0;
    int32_t last_redefinition = 0;  // seed of the version this class uses
    int32_t obsolete_msg = 0;  // string code, 0 when none
    int32_t origin_and_seed = 0;  // seed of the feature's origin
    int32_t signature = 0;  // index in the signature store
    int32_t value = 0;  // a constant's value text (string code), else 0

    // A feature of a class text just parsed: its own seed everywhere, the export list interned.
    void make_from_flags(const ::flags &f);
    // A feature of a flat form: its seeds and signature index, the export list it ends up
    // with, the signature bits as substitution left them, and the value and obsolete message
    // of the class whose text it is. Answers the stored descriptor of the version the feature
    // runs (null when there is none), which an inherited feature's descriptor mostly equals.
    std::shared_ptr<fdesc> make_from_fl_fdesc(const fl_fdesc &fl);
    // Before a pass-1 descriptor is compared with the stored one: the parts that only pass 2
    // decides (the seed of a redeclaration's origin, a resolved BIT size, an attribute
    // redeclaring a routine) are taken from the stored descriptor.
    void keep_flat_parts(const fdesc &stored);

    // Field by field: signature, flags, origin_and_seed, last_redefinition, value,
    // obsolete_msg, then the export lists by their order. The answer's sign alone counts.
    int compare(const fdesc &other) const;
    bool operator<(const fdesc &other) const { return compare(other) < 0; }

    const char *class_name() const override { return "fdesc"; }
    void write(record_writer &w) const override;
    void read(record_reader &r) override;
};
