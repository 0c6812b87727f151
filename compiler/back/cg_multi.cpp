/*
 * Compiles an inspect instruction into a list of branches and a table of ranges that maps each
 * choice to a branch number. The inspect value comes first because its class decides how the
 * bounds are read. The class takes over the finished table, and the i_multi node refers to it by
 * number.
 */
#include "cg_multi.h"

#include <cstddef>
#include <vector>

#include "cg_expr.h"
#include "cg_slist.h"
#include "err_hdl.h"
#include "globals.h"
#include "i_class.h"
#include "i_const.h"
#include "i_multi.h"
#include "i_null.h"
#include "optimiz.h"
#include "str_mgr.h"
#include "symtab.h"

::cg_multi &globals::cg_multi() {
    static ::cg_multi *object = nullptr;
    return once(object);
}

namespace {

// The number of an inspect bound: a constant of the inspect value's type after folding.
int32_t bound_number(const s_expr &bound, int32_t value_class) {
    globals::symtab().reset_tempvars();
    i_result b = globals::cg_expr().translate(bound);
    // The type is compared before folding, and the folded code must be a constant node, so a bound
    // that depends on a variable is reported.
    if (!b.type || b.type->identifier != value_class) globals::err_hdl().vomb2_constant_type_mismatch();
    auto constant = std::dynamic_pointer_cast<i_const>(globals::optimiz().optimize(b.code));
    if (!constant) globals::err_hdl().vomb2_constant_type_mismatch();
    str_mgr &names = globals::str_mgr();
    return value_class == globals::integer_class_code() ? names.integer_of(constant->value)
                                                        : names.character_of(constant->value);
}

}  // namespace

ref<i_code> cg_multi::translate(const s_multi &st) const {
    err_hdl &errors = globals::err_hdl();
    errors.set_linenr(st.line_number);
    globals::symtab().reset_tempvars();
    i_result r = globals::cg_expr().translate(*st.inspect_value);
    if (!r.type) errors.vomb1_bad_inspect_type();
    ref<i_code> value = globals::optimiz().optimize(r.code);
    int32_t value_class = r.type->identifier;
    if (value_class != globals::integer_class_code() && value_class != globals::character_class_code())
        errors.vomb1_bad_inspect_type();

    // Slot 0 is the default branch. It stays null without an else part, while an else part without
    // instructions gets an i_null, so the two cases remain distinct.
    std::vector<ref<i_code>> branches(1);
    if (st.default_case)
        branches[0] = globals::cg_slist().translate(*st.default_case);
    else if (st.has_default)
        branches[0] = std::make_shared<i_null>();
    i_table table;
    for (const auto &choice : st.cases) {
        // Each choice has a branch of its own, even where a "when" part has several.
        branches.push_back(choice->code ? ref<i_code>(globals::cg_slist().translate(*choice->code))
                                        : std::make_shared<i_null>());
        // The branch's instructions set their own lines; the choices are reported at the inspect's.
        errors.set_linenr(st.line_number);
        i_entry row;
        row.lower = bound_number(*choice->lower_bound, value_class);
        row.upper = bound_number(*choice->upper_bound, value_class);
        // The branch has just been pushed: the first choice makes the size 2 and gets number 1.
        row.codenr = static_cast<int32_t>(branches.size()) - 1;
        table.add_entry(row);
    }
    table.sort();
    // Sorting lets each range be compared with its predecessor: 1..5 then 5..9 is reported because
    // 5 <= 5, while 1..4 then 5..9 passes.
    for (size_t i = 1; i < table.entries.size(); i++)
        if (table.entries[i].lower <= table.entries[i - 1].upper) errors.vomb_duplicate_constant();
    int32_t t = globals::i_class().add_table(std::move(table));
    return std::make_shared<i_multi>(t, value, branches);
}
