/*
 * Gives the compiler its shared feature builder, message table and signature store, and the
 * integer codes of names and operators it must recognise or emit. Each object hangs on a
 * function-local pointer handed to once, so later callers reach the object made by the first. The
 * code functions pass a literal through string_code to the string manager, and most keep the
 * answer in a local static, so the lookup waits for the first call instead of running before main.
 * Operator features have texts that begin with _i or _p, while C operators are stored bare, which
 * keeps the two groups apart.
 */
#include "globals.h"

#include "flags.h"
#include "messages.h"
#include "str_mgr.h"
#include "sigdb.h"

::flags &globals::flags() {
    // The leading colons are needed: inside globals, plain flags means this function, not the
    // class. All callers share one builder whose setters only switch marks on, so marks of one
    // feature last until reset is called.
    static ::flags *object = nullptr;
    return once(object);
}

::messages &globals::messages() {
    static ::messages *object = nullptr;
    return once(object);
}

::sigdb &globals::sigdb() {
    static ::sigdb *object = nullptr;
    // Passing make along means that callers receive a store already opened and need no set-up step
    // of their own.
    return once(object, &::sigdb::make);
}

// ====== String codes of fixed names ======

namespace {

// The codes are found at run time, so they are no constant expressions and cannot serve as case
// labels.
int32_t string_code(const char *text) { return mgrs::str_mgr().string_code(text); }

}  // namespace

int32_t globals::void_code() {
    // The static keeps the first answer for the rest of the run, which relies on the string
    // manager never renumbering a string. The text is lower case, although Eiffel sources usually
    // write Void.
    static const int32_t code = string_code("void");
    return code;
}

int32_t globals::current_code() {
    static const int32_t code = string_code("current");
    return code;
}

int32_t globals::result_code() {
    static const int32_t code = string_code("result");
    return code;
}

int32_t globals::to_external_code() {
    static const int32_t code = string_code("to_external");
    return code;
}

int32_t globals::true_code() {
    static const int32_t code = string_code("true");
    return code;
}

int32_t globals::false_code() {
    static const int32_t code = string_code("false");
    return code;
}

int32_t globals::ra_zor_spec_code() {
    static const int32_t code = string_code("ra_zor_spec");
    return code;
}

int32_t globals::make_code() {
    static const int32_t code = string_code("make");
    return code;
}

int32_t globals::set_special_code() {
    static const int32_t code = string_code("set_special");
    return code;
}

int32_t globals::item_code() {
    static const int32_t code = string_code("item");
    return code;
}

int32_t globals::put_code() {
    static const int32_t code = string_code("put");
    return code;
}

// Without a static, this and copy_code pay for a lookup at each call, so a loop over many names is
// cheaper when it fetches the code once beforehand.
int32_t globals::is_equal_code() { return string_code("is_equal"); }

int32_t globals::copy_code() { return string_code("copy"); }

int32_t globals::infix_lt_code() {
    // The _i marks an infix feature: "_i<" has its own code, apart from the "<" of c_lt_code.
    static const int32_t code = string_code("_i<");
    return code;
}

int32_t globals::infix_gt_code() {
    static const int32_t code = string_code("_i>");
    return code;
}

int32_t globals::infix_le_code() {
    static const int32_t code = string_code("_i<=");
    return code;
}

int32_t globals::infix_ge_code() {
    static const int32_t code = string_code("_i>=");
    return code;
}

int32_t globals::infix_plus_code() {
    static const int32_t code = string_code("_i+");
    return code;
}

int32_t globals::infix_minus_code() {
    static const int32_t code = string_code("_i-");
    return code;
}

int32_t globals::infix_times_code() {
    static const int32_t code = string_code("_i*");
    return code;
}

int32_t globals::infix_slash_code() {
    static const int32_t code = string_code("_i/");
    return code;
}

int32_t globals::infix_mod_code() {
    // The text has the word mod where Eiffel source writes two backslashes, so joining _i to the
    // source operator would give another string.
    static const int32_t code = string_code("_imod");
    return code;
}

int32_t globals::infix_div_code() {
    // Two slashes are integer division; one slash is the separate operator of infix_slash_code.
    static const int32_t code = string_code("_i//");
    return code;
}

int32_t globals::infix_eq_code() {
    static const int32_t code = string_code("_i=");
    return code;
}

int32_t globals::infix_ne_code() {
    // This is Eiffel's inequality. The same characters without _i are C's divide-and-assign, in
    // c_div_assign_code.
    static const int32_t code = string_code("_i/=");
    return code;
}

int32_t globals::infix_power_code() {
    // With _i the caret is Eiffel's power; bare, in c_bit_xor_code, it is C's exclusive or.
    static const int32_t code = string_code("_i^");
    return code;
}

int32_t globals::compare_code() {
    static const int32_t code = string_code("compare");
    return code;
}

int32_t globals::prefix_not_code() {
    // The _p marks a prefix feature, which matters for minus: "_p-" is the negation and "_i-" the
    // subtraction.
    static const int32_t code = string_code("_pnot");
    return code;
}

int32_t globals::infix_or_code() {
    static const int32_t code = string_code("_ior");
    return code;
}

int32_t globals::infix_or_else_code() {
    // The operator's two words form one string with a single space between them; any other spacing
    // would be a different string. The same holds for "_iand then".
    static const int32_t code = string_code("_ior else");
    return code;
}

int32_t globals::infix_and_code() {
    static const int32_t code = string_code("_iand");
    return code;
}

int32_t globals::infix_and_then_code() {
    static const int32_t code = string_code("_iand then");
    return code;
}

int32_t globals::infix_xor_code() {
    static const int32_t code = string_code("_ixor");
    return code;
}

int32_t globals::infix_implies_code() {
    static const int32_t code = string_code("_iimplies");
    return code;
}

int32_t globals::prefix_minus_code() {
    static const int32_t code = string_code("_p-");
    return code;
}

int32_t globals::c_lt_code() {
    // From here on the texts carry no mark and are spelled as C writes them, so equality is "=="
    // here but "_i=" among the features.
    static const int32_t code = string_code("<");
    return code;
}

int32_t globals::c_gt_code() {
    static const int32_t code = string_code(">");
    return code;
}

int32_t globals::c_le_code() {
    static const int32_t code = string_code("<=");
    return code;
}

int32_t globals::c_ge_code() {
    static const int32_t code = string_code(">=");
    return code;
}

int32_t globals::c_plus_code() {
    static const int32_t code = string_code("+");
    return code;
}

int32_t globals::c_minus_code() {
    static const int32_t code = string_code("-");
    return code;
}

int32_t globals::c_times_code() {
    static const int32_t code = string_code("*");
    return code;
}

int32_t globals::c_div_code() {
    static const int32_t code = string_code("/");
    return code;
}

int32_t globals::c_mod_code() {
    static const int32_t code = string_code("%");
    return code;
}

int32_t globals::c_eq_code() {
    static const int32_t code = string_code("==");
    return code;
}

int32_t globals::c_ne_code() {
    static const int32_t code = string_code("!=");
    return code;
}

int32_t globals::c_plus_assign_code() {
    static const int32_t code = string_code("+=");
    return code;
}

int32_t globals::c_minus_assign_code() {
    static const int32_t code = string_code("-=");
    return code;
}

int32_t globals::c_times_assign_code() {
    static const int32_t code = string_code("*=");
    return code;
}

int32_t globals::c_div_assign_code() {
    static const int32_t code = string_code("/=");
    return code;
}

int32_t globals::c_mod_assign_code() {
    static const int32_t code = string_code("%=");
    return code;
}

int32_t globals::c_and_assign_code() {
    static const int32_t code = string_code("&=");
    return code;
}

int32_t globals::c_or_assign_code() {
    static const int32_t code = string_code("|=");
    return code;
}

int32_t globals::c_xor_assign_code() {
    static const int32_t code = string_code("^=");
    return code;
}

int32_t globals::c_ipow_code() {
    // C has no power operator, so an upper-case word stands where the neighbours have a symbol.
    // The next three functions and c_implies_code use words too.
    static const int32_t code = string_code("IPOW");
    return code;
}

int32_t globals::c_rpow_code() {
    static const int32_t code = string_code("RPOW");
    return code;
}

int32_t globals::c_icmp_code() {
    static const int32_t code = string_code("ICMP");
    return code;
}

int32_t globals::c_ccmp_code() {
    static const int32_t code = string_code("CCMP");
    return code;
}

int32_t globals::c_not_code() {
    static const int32_t code = string_code("!");
    return code;
}

int32_t globals::c_bit_or_code() {
    // One bar is C's bitwise or, which evaluates both operands; the double bar of c_or_code stops
    // once the left one is true. The single and double ampersands below differ in the same way.
    static const int32_t code = string_code("|");
    return code;
}

int32_t globals::c_or_code() {
    static const int32_t code = string_code("||");
    return code;
}

int32_t globals::c_bit_and_code() {
    static const int32_t code = string_code("&");
    return code;
}

int32_t globals::c_bit_xor_code() {
    static const int32_t code = string_code("^");
    return code;
}

int32_t globals::c_and_code() {
    static const int32_t code = string_code("&&");
    return code;
}

int32_t globals::c_implies_code() {
    static const int32_t code = string_code("IMPLIES");
    return code;
}
