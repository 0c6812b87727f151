// Feature descriptors: made from the pass-1 builder, ordered for interning, stored.
#include "fdesc.h"

#include "class_mgr.h"
#include "fl_fdesc.h"
#include "flags.h"
#include "mgrs.h"

// The names stand in the order in which write puts the fields and read takes them back; the three
// change together.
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
    // Starting from zero drops the marks of an earlier use. The table has no entry for
    // attribute_redeclaring_routine_bit, which keep_flat_parts supplies later.
    flags = 0;
    for (auto [set, bit] : bits)
        if (set) flags |= bit;
    // Name 5 of class 3 gives 5 * 8192 + 3 = 40963. Class codes must stay below 8192, or they
    // would run into the name part.
    origin_and_seed = signature = last_redefinition = f.featurename * seed_factor + f.origin;
    obsolete_msg = f.obsolete_msg;
    value = f.value;
    export_list = mgrs::class_mgr().intern_explist(f.exported_to);
}

std::shared_ptr<fdesc> fdesc::make_from_fl_fdesc(const fl_fdesc &fl) {
    ::class_mgr &classes = mgrs::class_mgr();
    const int32_t kinds = generic_bit | anchored_bit | bits_bit;
    origin_and_seed = fl.origin_and_seed;
    signature = fl.sig_index;
    last_redefinition = fl.last_redefinition;
    // An inherited list is shared as it stands only when the feature names no clients itself; an
    // explicit list wins, even an empty one.
    if (!fl.exported_to && fl.inherited_exports)
        export_list = fl.inherited_exports;
    else
        export_list = classes.intern_explist(fl.exported_to.value_or(std::vector<int32_t>{}));
    // The signature bits come from sig_info alone: flags 513 with sig_info 1024 give 1025, the old
    // generic bit gone.
    flags = (fl.flags & ~kinds) | (fl.sig_info & kinds);
    // These two marks serve the flat form only; left in, they would make otherwise equal
    // descriptors differ in compare.
    flags &= ~(fl_fdesc::written_here | fl_fdesc::signature_loaded);
    auto text_of = [&](int32_t seed) -> std::shared_ptr<fdesc> {
        // Undoes the seed: 40963 % 8192 is class 3 and 40963 / 8192 is name 5. A class that is not
        // known gives null.
        cl_desc *d = classes.known(seed % seed_factor);
        return d ? d->fdesc_of(seed / seed_factor) : nullptr;
    };
    // The constant's text is taken from the origin, while the obsolete message below comes from
    // the last redefinition. When either lookup gives null, the field keeps the value it had.
    if (flags & constant_bit)
        if (auto origin = text_of(origin_and_seed)) value = origin->value;
    auto version = text_of(last_redefinition);
    if (version) obsolete_msg = version->obsolete_msg;
    return version;
}

void fdesc::keep_flat_parts(const fdesc &stored) {
    const int32_t flat_bits = bits_bit | attribute_redeclaring_routine_bit;
    origin_and_seed = stored.origin_and_seed;
    // Only the two flat bits are replaced: own flags 2052 and stored flags 16388 give 16388. The
    // other bits stay, so a real change in them still shows in compare.
    flags = (flags & ~flat_bits) | (stored.flags & flat_bits);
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
    // The same pointer, or null on both sides, settles it without reading the lists. A single null
    // sorts first, and two distinct objects are compared by content.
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
