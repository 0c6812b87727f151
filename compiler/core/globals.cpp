#include "globals.h"

#include "caster.h"
#include "cg_alist.h"
#include "cg_asgn.h"
#include "cg_assrt.h"
#include "cg_check.h"
#include "cg_cond.h"
#include "cg_creat.h"
#include "cg_debug.h"
#include "cg_expr.h"
#include "cg_loop.h"
#include "cg_multi.h"
#include "cg_retry.h"
#include "cg_slist.h"
#include "equality.h"
#include "testspec.h"
#include "edbase.h"
#include "flags.h"
#include "i_class.h"
#include "lstrings.h"
#include "messages.h"
#include "optimiz.h"
#include "printer.h"
#include "str_mgr.h"
#include "sigdb.h"
#include "symtab.h"

::flags &globals::flags() {
    static ::flags *object = nullptr;
    return once(object);
}

::messages &globals::messages() {
    static ::messages *object = nullptr;
    return once(object);
}

::sigdb &globals::sigdb() {
    static ::sigdb *object = nullptr;
    return once(object, &::sigdb::make);
}

::printer &globals::printer() {
    static ::printer *object = nullptr;
    return once(object);
}

::i_class &globals::i_class() {
    static ::i_class *object = nullptr;
    return once(object);
}

::optimiz &globals::optimiz() {
    static ::optimiz *object = nullptr;
    return once(object);
}

::symtab &globals::symtab() {
    static ::symtab *object = nullptr;
    return once(object);
}

::lstrings &globals::lstrings() {
    static ::lstrings *object = nullptr;
    return once(object, &::lstrings::make, edbase().lstr_path);
}

::cg_expr &globals::cg_expr() {
    static ::cg_expr *object = nullptr;
    return once(object);
}

::equality &globals::equality() {
    static ::equality *object = nullptr;
    return once(object);
}

::caster &globals::caster() {
    static ::caster *object = nullptr;
    return once(object);
}

::testspec &globals::testspec() {
    static ::testspec *object = nullptr;
    return once(object);
}

::cg_slist &globals::cg_slist() {
    static ::cg_slist *object = nullptr;
    return once(object);
}

::cg_cond &globals::cg_cond() {
    static ::cg_cond *object = nullptr;
    return once(object);
}

::cg_loop &globals::cg_loop() {
    static ::cg_loop *object = nullptr;
    return once(object);
}

::cg_multi &globals::cg_multi() {
    static ::cg_multi *object = nullptr;
    return once(object);
}

::cg_creat &globals::cg_creat() {
    static ::cg_creat *object = nullptr;
    return once(object);
}

::cg_asgn &globals::cg_asgn() {
    static ::cg_asgn *object = nullptr;
    return once(object);
}

::cg_retry &globals::cg_retry() {
    static ::cg_retry *object = nullptr;
    return once(object);
}

::cg_debug &globals::cg_debug() {
    static ::cg_debug *object = nullptr;
    return once(object);
}

::cg_check &globals::cg_check() {
    static ::cg_check *object = nullptr;
    return once(object);
}

::cg_assrt &globals::cg_assrt() {
    static ::cg_assrt *object = nullptr;
    return once(object);
}

::cg_alist &globals::cg_alist() {
    static ::cg_alist *object = nullptr;
    return once(object);
}

// ====== String codes of fixed names ======

namespace {

int32_t string_code(const char *text) { return mgrs::str_mgr().string_code(text); }

}  // namespace

int32_t globals::void_code() {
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

int32_t globals::is_equal_code() { return string_code("is_equal"); }

int32_t globals::copy_code() { return string_code("copy"); }

int32_t globals::infix_lt_code() {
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
    static const int32_t code = string_code("_imod");
    return code;
}

int32_t globals::infix_div_code() {
    static const int32_t code = string_code("_i//");
    return code;
}

int32_t globals::infix_eq_code() {
    static const int32_t code = string_code("_i=");
    return code;
}

int32_t globals::infix_ne_code() {
    static const int32_t code = string_code("_i/=");
    return code;
}

int32_t globals::infix_power_code() {
    static const int32_t code = string_code("_i^");
    return code;
}

int32_t globals::compare_code() {
    static const int32_t code = string_code("compare");
    return code;
}

int32_t globals::prefix_not_code() {
    static const int32_t code = string_code("_pnot");
    return code;
}

int32_t globals::infix_or_code() {
    static const int32_t code = string_code("_ior");
    return code;
}

int32_t globals::infix_or_else_code() {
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
