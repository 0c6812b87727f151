#include "i_t_code.h"

#include "caster.h"
#include "globals.h"
#include "printer.h"

void i_t_code::put(ref<i_code> element, ref<s_type> etype, int32_t i) {
    elements[i - 1] = std::move(element);
    etypes[i - 1] = std::move(etype);
}

void i_t_code::collect_attributes() const {
    for (const auto &e : elements) e->collect_attributes();
}

ref<i_code> i_t_code::converted_element(size_t i) const {
    ref<s_type> element_type;
    if (auto g = type_pointer_cast<const s_gctype>(type); g && !g->actual_generics.empty()) {
        element_type = g->actual_generics[0];
    } else {
        int32_t c = type ? type->identifier % 8192 : 0, basic = 0;
        if (c == globals::i_array_class_code()) basic = globals::integer_class_code();
        if (c == globals::c_array_class_code()) basic = globals::character_class_code();
        if (c == globals::b_array_class_code()) basic = globals::boolean_class_code();
        if (c == globals::r_array_class_code()) basic = globals::real_class_code();
        element_type = make_type<s_s_type>(basic);
    }
    // An expanded element is stored as a copy of its own, as an assignment to the element would
    // store it; the caster makes no copy where neither type is expanded.
    return globals::caster().cast(etypes[i], element_type, {elements[i], etypes[i]}, true).code;
}

// The collector is held off while the elements are evaluated; the run-time
// function lowers the hold-off once the array is built.
void i_t_code::print(int indent) const {
    printer &p = globals::printer();
    type = tuple_type->target_type;
    int32_t c = type ? type->identifier % 8192 : 0;
    p.indent(indent);
    p.put_string("(RTMM_stop++, ");
    if (c == globals::i_array_class_code())
        p.put_string("RTCA_mi ((INTEGER) ");
    else if (c == globals::c_array_class_code())
        p.put_string("RTCA_mc ((INTEGER) ");
    else if (c == globals::r_array_class_code())
        p.put_string("RTCA_mr ((INTEGER) ");
    else if (c == globals::b_array_class_code())
        p.put_string("RTCA_mb ((INTEGER) ");
    else
        p.put_string("RTCA_ma ((INTEGER) ");
    p.put_integer(count);
    if (c == globals::i_array_class_code())
        p.put_string(", &ECD__i_array");
    else if (c == globals::c_array_class_code())
        p.put_string(", &ECD__c_array");
    else if (c == globals::r_array_class_code())
        p.put_string(", &ECD__r_array");
    else if (c == globals::b_array_class_code())
        p.put_string(", &ECD__b_array");
    else
        p.put_string(", &ECD_array");
    for (size_t i = 0; i < elements.size(); i++) {
        p.put_string(", (");
        converted_element(i)->print(0);
        p.put_string(")");
    }
    p.put_string("))");
}
