/*
 * Decides what C text a statically bound call becomes. simplify looks the feature up in operator
 * tables chosen by class and hands back an operator node, or the call itself when no rule fits.
 * For a call that stays, print tries an inline element access, next a C comparison or assignment
 * for is_equal and copy on basic classes, and last a direct function call that passes the frame
 * &_mf first. Throughout, arguments[0] is the target, so a list of one entry means a call without
 * actual arguments.
 */
#include "i_dcall.h"

#include "class_mgr.h"
#include "globals.h"
#include "i_bin_op.h"
#include "i_const.h"
#include "i_un_op.h"
#include "printer.h"
#include "ulc_env.h"

namespace {

// The element cast of an array or storage-area class.
const char *element_cast(int32_t c) {
    // Every text returned here leaves one parenthesis open; print_inline_access closes it after
    // Estore, so the two must change together.
    if (c == globals::i_array_class_code() || c == globals::i_zor_spec_class_code()) return "((INTEGER *)";
    if (c == globals::c_array_class_code() || c == globals::c_zor_spec_class_code()) return "((CHARACTER *)";
    if (c == globals::b_array_class_code() || c == globals::b_zor_spec_class_code()) return "((BOOLEAN *)";
    if (c == globals::r_array_class_code() || c == globals::r_zor_spec_class_code()) return "((REAL *)";
    return "((OBJREF *)";
}

// An operator feature of a basic class and the C operator it becomes.
struct operator_rule {
    // Functions rather than values: the codes are asked for at lookup, not when these tables are
    // initialised.
    int32_t (*feature)();
    int32_t (*op)();
    // Binding strength handed to the operator node, higher binding tighter: times 14, plus 13,
    // less-than 11.
    int level;
    bool swap;  // a constant argument becomes the first operand
};

// Shared by INTEGER and REAL and searched before their own tables. Both minus features give the
// same C operator; simplify tells unary from binary by the argument count. The order comparisons
// must not swap, since x < 3 is not 3 < x.
const operator_rule number_rules[] = {
        {globals::prefix_minus_code, globals::c_minus_code, 15, false},
        {globals::infix_minus_code, globals::c_minus_code, 13, false},
        {globals::infix_plus_code, globals::c_plus_code, 13, true},
        {globals::infix_times_code, globals::c_times_code, 14, true},
        {globals::infix_lt_code, globals::c_lt_code, 11, false},
        {globals::infix_gt_code, globals::c_gt_code, 11, false},
        {globals::infix_le_code, globals::c_le_code, 11, false},
        {globals::infix_ge_code, globals::c_ge_code, 11, false},
        {globals::infix_eq_code, globals::c_eq_code, 10, true},
        {globals::infix_ne_code, globals::c_ne_code, 10, true},
};
// Both division features map to the one C division when the class is INTEGER.
const operator_rule integer_rules[] = {
        {globals::infix_div_code, globals::c_div_code, 14, false},
        {globals::infix_slash_code, globals::c_div_code, 14, false},
        {globals::infix_mod_code, globals::c_mod_code, 14, false},
        {globals::infix_power_code, globals::c_ipow_code, 100, false},
        {globals::compare_code, globals::c_icmp_code, 13, false},
};
const operator_rule real_rules[] = {
        {globals::infix_slash_code, globals::c_div_code, 14, false},
        {globals::infix_power_code, globals::c_rpow_code, 100, false},
};
const operator_rule character_rules[] = {
        {globals::infix_lt_code, globals::c_lt_code, 11, false},
        {globals::infix_gt_code, globals::c_gt_code, 11, false},
        {globals::infix_le_code, globals::c_le_code, 11, false},
        {globals::infix_ge_code, globals::c_ge_code, 11, false},
        {globals::infix_eq_code, globals::c_eq_code, 10, false},
        {globals::infix_ne_code, globals::c_ne_code, 10, false},
        {globals::compare_code, globals::c_ccmp_code, 13, false},
};
// The levels follow C's own order, from & at 9 down to || at 5. The plain forms evaluate both
// operands, while and_then and or_else may skip the second, so the two groups are not
// interchangeable.
const operator_rule boolean_rules[] = {
        {globals::prefix_not_code, globals::c_not_code, 15, false},
        {globals::infix_and_code, globals::c_bit_and_code, 9, false},
        {globals::infix_xor_code, globals::c_bit_xor_code, 8, false},
        {globals::infix_or_code, globals::c_bit_or_code, 7, false},
        {globals::infix_and_then_code, globals::c_and_code, 6, false},
        {globals::infix_or_else_code, globals::c_or_code, 5, false},
        {globals::infix_eq_code, globals::c_eq_code, 10, false},
        {globals::infix_ne_code, globals::c_ne_code, 10, false},
};
const operator_rule equality_rules[] = {
        {globals::infix_eq_code, globals::c_eq_code, 10, false},
        {globals::infix_ne_code, globals::c_ne_code, 10, false},
};

// Returns the first row whose feature matches, or null, which callers take as "no C operator
// here".
template <size_t n> const operator_rule *find_rule(const operator_rule (&rules)[n], int32_t feature) {
    for (const auto &r : rules)
        if (r.feature() == feature) return &r;
    return nullptr;
}

}  // namespace

// An object result has to be held in a temporary while neighbouring operands are evaluated. Basic
// and pointer results are exempt, and so is the result of a once function.
bool i_dcall::must_protect() const {
    return !type.is_basic() && !type.is_pointer() && !globals::class_mgr().is_once(classname, featurename);
}

// ====== Operators of the basic classes ======

ref<i_code> i_dcall::simplify(const ref<i_code> &first) {
    if (arguments.empty()) return shared_from_this();
    const operator_rule *rule = nullptr;
    int32_t c = classname;
    // Leaves before any table is consulted, so every DOUBLE feature remains a call.
    if (c == globals::double_class_code()) return shared_from_this();
    if (c == globals::integer_class_code() || c == globals::real_class_code()) {
        rule = find_rule(number_rules, featurename);
        if (rule == nullptr)
            rule = c == globals::integer_class_code() ? find_rule(integer_rules, featurename)
                                                      : find_rule(real_rules, featurename);
    } else if (c == globals::character_class_code()) {
        rule = find_rule(character_rules, featurename);
    } else if (c == globals::boolean_class_code()) {
        // a implies b becomes !a || b, which keeps b unevaluated when a is false. It needs a node
        // of its own because a table row can only rename an operator, not negate an operand.
        if (featurename == globals::infix_implies_code() && arguments.size() > 1) {
            auto negation = std::make_shared<i_un_op>(globals::c_not_code(), first, type, 15);
            return std::make_shared<i_bin_op>(globals::c_or_code(), negation, arguments[1], type, 5);
        }
        rule = find_rule(boolean_rules, featurename);
    } else {
        // Any other class has just = and /= as C operators; its remaining features stay calls.
        rule = find_rule(equality_rules, featurename);
    }
    if (rule == nullptr) return shared_from_this();
    if (arguments.size() == 1) return std::make_shared<i_un_op>(rule->op(), first, type, rule->level);
    // With swap set, x + 1 is built as 1 + x. Evaluating a constant has no effect, so changing the
    // order is harmless for these symmetric operators.
    if (rule->swap && dynamic_cast<const i_const *>(arguments[1].get()) != nullptr)
        return std::make_shared<i_bin_op>(rule->op(), arguments[1], first, type, rule->level);
    return std::make_shared<i_bin_op>(rule->op(), first, arguments[1], type, rule->level);
}

// ====== Printing ======

bool i_dcall::prints_inline_access() const {
    // Without optimize the routine itself is called. An area class qualifies at once, but an array
    // class must also be reported invariant by the class manager.
    if (featurename != globals::item_code() && featurename != globals::put_code()) return false;
    if (!globals::env().optimize) return false;
    if (printer::is_area_class(classname)) return true;
    return printer::is_array_class(classname) && globals::class_mgr().is_invariant(classname);
}

// The element of the store read or written in place; the store is the base pointer
// for the lower index, so the Eiffel index is used unchanged.
void i_dcall::print_inline_access() const {
    // For an INTEGER array with class code 8197, target _a0 and index _i1, item gives ((INTEGER
    // *)(EA5(_a0)->Estore))[_i1], as 8197 % 8192 is 5.
    printer &p = globals::printer();
    p.put_string(element_cast(classname));
    p.put_string("(EA");
    p.put_integer(classname % 8192);
    p.put_string("(");
    arguments[0]->print(0);
    p.put_string(")->Estore))[");
    if (featurename == globals::item_code()) {
        arguments[1]->print(0);
        p.put_string("]");
    } else {
        // put takes the value before the index, so argument 2 is the subscript and argument 1 the
        // right-hand side.
        arguments[2]->print(0);
        p.put_string("] = ");
        arguments[1]->print(0);
    }
}

void i_dcall::print(int indent) const {
    printer &p = globals::printer();
    p.indent(indent);
    if (prints_inline_access()) {
        print_inline_access();
        return;
    }
    // The size test guards the reads of arguments[1] below.
    if (printer::is_basic(classname) && arguments.size() >= 2) {
        if (featurename == globals::is_equal_code()) {
            p.put_string("((");
            arguments[0]->print(0);
            p.put_string(") == (");
            arguments[1]->print(0);
            p.put_string("))");
            return;
        }
        if (featurename == globals::copy_code()) {
            arguments[0]->print(0);
            p.put_string(" = (");
            arguments[1]->print(0);
            p.put_string(")");
            return;
        }
    }
    if (globals::env().finish_mode)
        p.put_cfeature_name(classname, featurename);
    else
        p.put_feature_name(classname, featurename);
    // The frame goes first, matching the "RTF *" that i_declf places at the head of the parameter
    // list.
    p.put_string(" (&_mf");
    for (const auto &a : arguments) {
        p.put_string(", ");
        // C leaves the evaluation order of arguments open, so a fresh object from one must be held
        // while another is evaluated.
        print_protected(*a);
    }
    p.put_string(")");
}
