// Feature descriptors: made from the pass-1 builder, ordered for interning, stored.
#include "fdesc.h"

#include "class_mgr.h"
#include "flags.h"
#include "mgrs.h"

static persistent_class<fdesc>
        registered("fdesc",
                   "export_list flags last_redefinition obsolete_msg origin_and_seed signature value");

void fdesc::make_from_flags(const ::flags &f) {
    const std::pair<bool, int32_t> bits[] = {
            {f.is_routine, routine_bit},          {f.is_constant, constant_bit},
            {f.is_attribute, attribute_bit},      {f.is_once, once_bit},
            {f.is_deferred, deferred_bit},        {f.is_frozen, frozen_bit},
            {f.is_external, external_bit},        {f.simple_require, simple_require_bit},
            {f.simple_ensure, simple_ensure_bit}, {f.generic_signature, generic_bit},
            {f.anchored_signature, anchored_bit}, {f.bits_signature, bits_bit},
    };
    flags = 0;
    for (auto [set, bit] : bits)
        if (set) flags |= bit;
    origin_and_seed = signature = last_redefinition = f.featurename * seed_factor + f.origin;
    obsolete_msg = f.obsolete_msg;
    value = f.value;
    export_list = mgrs::class_mgr().intern_explist(f.exported_to);
}

// The obsolete message takes part: a change of it alone is a change of the feature, and
// interning never hands one feature the message of another.
int fdesc::compare(const fdesc &other) const {
    const std::pair<int32_t, int32_t> fields[] = {
            {signature, other.signature},
            {flags, other.flags},
            {origin_and_seed, other.origin_and_seed},
            {last_redefinition, other.last_redefinition},
            {value, other.value},
            {obsolete_msg, other.obsolete_msg},
    };
    for (auto [a, b] : fields)
        if (a != b) return a < b ? -1 : 1;
    if (export_list == other.export_list) return 0;
    if (!export_list || !other.export_list) return export_list ? 1 : -1;
    return export_list->compare(*other.export_list);
}

void fdesc::write(record_writer &w) const {
    w.ref(export_list);
    w.integer(flags);
    w.integer(last_redefinition);
    w.integer(obsolete_msg);
    w.integer(origin_and_seed);
    w.integer(signature);
    w.integer(value);
}

void fdesc::read(record_reader &r) {
    r.ref_required(export_list);
    flags = r.integer();
    last_redefinition = r.integer();
    obsolete_msg = r.integer();
    origin_and_seed = r.integer();
    signature = r.integer();
    value = r.integer();
}
