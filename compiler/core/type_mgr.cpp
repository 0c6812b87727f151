// Conformance and declaration validity as the passes ask for them, with the texts of a failure
// handed to the error handler.
#include "type_mgr.h"

#include "class_mgr.h"
#include "err_hdl.h"
#include "mgrs.h"
#include "s_type.h"
#include "str_mgr.h"

static std::optional<std::string> text_of(const s_type *t) {
    if (!t) return std::nullopt;
    return t->type_str();
}

bool type_mgr::conforms(const s_type *source, const s_type *target) {
    mgrs::err_hdl().set_special_rule(false);
    bool ok = source && target ? source->conforms(target) : source == target;
    if (!ok) mgrs::err_hdl().set_types(text_of(source), text_of(target));
    return ok;
}

// The class type that names its class with another count of actuals than the class has formals,
// the type itself or one among its actuals at any depth; null when there is none.
static const s_type *wrong_generic_count(const s_type *type) {
    if (!type_cast<s_c_type>(type)) return nullptr;
    auto written = type_cast<s_gctype>(type);
    auto own = type_cast<s_gctype>(mgrs::class_mgr().classtype(type->identifier).get());
    if ((written ? written->actual_generics.size() : 0) != (own ? own->actual_generics.size() : 0)) return type;
    if (written)
        for (const auto &a : written->actual_generics)
            if (const s_type *wrong = wrong_generic_count(a.get())) return wrong;
    return nullptr;
}

bool type_mgr::valid_declaration(const s_type *type) {
    mgrs::err_hdl().set_special_rule(false);
    if (!type) {
        mgrs::err_hdl().set_types(std::nullopt, std::nullopt);
        return false;
    }
    if (type_cast<s_p_type>(type) || type_cast<s_a_type>(type) ||
        type_cast<s_g_type>(type))
        return true;
    if (const s_type *wrong = wrong_generic_count(type)) {
        mgrs::err_hdl().set_types(text_of(wrong), text_of(mgrs::class_mgr().classtype(wrong->identifier).get()));
        return false;
    }
    ref<s_type> classtype = mgrs::class_mgr().classtype(type->identifier);
    if (type->valid_declaration_of(classtype.get())) return true;
    mgrs::err_hdl().set_types(text_of(type), text_of(classtype.get()));
    return false;
}

void type_mgr::set_special_rule() { mgrs::err_hdl().set_special_rule(true); }

bool type_mgr::is_expanded(const s_type *type) {
    if (type->is_expanded) return true;
    // Only a class type's identifier is a class code: a formal's is a name code, an anchor's 0.
    return type_cast<s_c_type>(type) && mgrs::class_mgr().expanded_status(type->identifier);
}

bool type_mgr::is_basic(const s_type *type) {
    int32_t c = type->identifier % (str_mgr::max_class_code + 1);
    return c == mgrs::integer_class_code() || c == mgrs::character_class_code() ||
            c == mgrs::boolean_class_code() || c == mgrs::real_class_code();
}
