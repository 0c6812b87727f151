// Type nodes in flat forms: anchors resolved in the flat form of pass 2 and for a client's
// view of a feature, and BIT sizes named by constants resolved. Nothing here changes a node
// in place: a node whose parts change is copied, since nodes are shared between signatures.
#include "adaptation.h"
#include "class_mgr.h"
#include "err_hdl.h"
#include "fl_fdesc.h"
#include "flat_if.h"
#include "globals.h"
#include "mgrs.h"
#include "rt_bridge.h"
#include "s_feat.h"
#include "s_type.h"
#include "str_mgr.h"

namespace {

// Message numbers of the VTBT reports.
constexpr int bit_needs_constant = 188;
constexpr int bit_size_not_positive = 189;

// The type of the first formal argument named name, with its position; Void and -1 when none.
std::pair<ref<s_type>, int> argument_type(const ref_list<s_entity> &args, int name) {
    for (size_t i = 0; i < args.size(); i++)
        if (args[i]->identifier == name) return {args[i]->type, static_cast<int>(i)};
    return {nullptr, -1};
}

// An anchor may not resolve to another anchored type.
ref<s_type> unless_anchored(ref<s_type> t) { return t && t->is_anchored() ? nullptr : t; }

// The copy of a generic class type with each actual replaced by sub (actual); Void when any
// actual gave Void, after every actual was tried.
template <class F> ref<s_type> with_actuals(const s_gctype &t, F sub) {
    auto copy = std::make_shared<s_gctype>(t);
    bool valid = true;
    for (auto &a : copy->actual_generics) {
        ref<s_type> n = sub(a);
        if (n)
            a = n;
        else
            valid = false;
    }
    return valid ? copy : nullptr;
}

}  // namespace

ref<s_type> s_type::substitute2_anchors(flat_if &, const ref_list<s_entity> &) { return shared_from_this(); }

ref<s_type> s_type::substitute_anchors(const ref<s_type> &, int, const ref_list<s_entity> &) {
    return shared_from_this();
}

ref<s_type> s_type::substitute_constants(flat_if &, const ref_list<s_entity> &) { return shared_from_this(); }

ref<s_type> s_gctype::substitute2_anchors(flat_if &flat, const ref_list<s_entity> &args) {
    if (actual_generics.empty()) return shared_from_this();
    return with_actuals(*this, [&](const ref<s_type> &a) { return a->substitute2_anchors(flat, args); });
}

ref<s_type> s_gctype::substitute_anchors(const ref<s_type> &type, int cls, const ref_list<s_entity> &args) {
    if (actual_generics.empty()) return shared_from_this();
    return with_actuals(*this, [&](const ref<s_type> &a) { return a->substitute_anchors(type, cls, args); });
}

ref<s_type> s_gctype::substitute_constants(flat_if &flat, const ref_list<s_entity> &args) {
    if (actual_generics.empty()) return shared_from_this();
    return with_actuals(*this, [&](const ref<s_type> &a) { return a->substitute_constants(flat, args); });
}

// A feature of the flat form comes before a formal argument of the same name.
ref<s_type> s_a_type::substitute2_anchors(flat_if &flat, const ref_list<s_entity> &args) {
    if (anchor == globals::current_code()) return mgrs::class_mgr().classtype(flat.classname);
    if (fl_fdesc *f = flat.item(anchor)) {
        f->load_signature();
        return unless_anchored(f->type);
    }
    return unless_anchored(argument_type(args, anchor).first);
}

// A formal argument comes before a feature of the class seen through type.
ref<s_type> s_a_type::substitute_anchors(const ref<s_type> &type, int cls, const ref_list<s_entity> &args) {
    if (anchor == globals::current_code()) return type;
    auto [arg_type, position] = argument_type(args, anchor);
    if (position >= 0) {
        adaptation::set_current_anchor(position);
        return unless_anchored(arg_type);
    }
    ref<fl_fdesc> f = mgrs::class_mgr().feature_of_type(0, type, cls, anchor);
    return f ? unless_anchored(f->type) : nullptr;
}

// The constant must be an INTEGER constant of the flat form; its value is read in the class
// that declares it.
ref<s_type> s_b_type::substitute_constants(flat_if &flat, const ref_list<s_entity> &) {
    if (dim >= 0) return shared_from_this();
    ::err_hdl &errors = mgrs::err_hdl();
    fl_fdesc *f = flat.item(-dim);
    if (f) f->load_signature();
    if (!f || !f->type || !f->is_constant() || f->type->identifier != mgrs::integer_class_code() ||
        !type_cast<s_s_type>(f->type.get()))
        errors.syntax_error(bit_needs_constant, 0, std::nullopt);
    int origin = f->origin_and_seed;
    int32_t value_code = mgrs::class_mgr().value_of(origin % fdesc::seed_factor, origin / fdesc::seed_factor);
    int32_t value = rt_bridge::format_s2i(mgrs::str_mgr().text_of(value_code));
    if (value < 1) errors.syntax_error(bit_size_not_positive, 0, std::nullopt);
    auto copy = std::make_shared<s_b_type>(*this);
    copy->size = value;
    return copy;
}
