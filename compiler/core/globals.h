// The shared objects of the passes and code generators, one per run, each
// made at its first use, beside those of mgrs.
#pragma once

#include "mgrs.h"

class caster;
class cg_alist;
class cg_asgn;
class cg_assrt;
class cg_check;
class cg_cond;
class cg_creat;
class cg_debug;
class cg_expr;
class cg_loop;
class cg_multi;
class cg_retry;
class cg_slist;
class checker;
class equality;
class flags;
class i_class;
class inh_one;
class merger;
class messages;
class npass1;
class npass2;
class npass3;
class optimiz;
class printer;
class lstrings;
class sigdb;
struct signatur;
class symtab;
class syntax;
class short_db;
class testspec;
class universe;

class globals : public mgrs {
public:
    // The builder of one feature's descriptor, filled by pass 1.
    static ::flags &flags();
    // Bare: the driver fills the table with messages::make.
    static ::messages &messages();
    // Opens the signature store of the group directory at its first use.
    static ::sigdb &sigdb();
    static ::npass1 &npass1();
    // Pass 2 and its parts: the parent clause being applied, the merger, the redeclaration
    // rules, and the work signature that a flat feature's signature is compared in.
    static ::npass2 &npass2();
    static ::npass3 &npass3();
    static ::inh_one &inh_one();
    static ::merger &merger();
    static ::checker &checker();
    static ::signatur &signatur();
    // The syntax-tree and short-form stores of the group directory, opened at their first use.
    static ::syntax &syntax();
    static ::short_db &short_db();
    // Bare: pass 0 fills it (defined in universe.cpp, beside its class).
    static ::universe &universe();
    // The writer of the generated C files.
    static ::printer &printer();
    // The pass-3 state of the class being translated; i_class::make starts each class.
    static ::i_class &i_class();
    // The constant-folding driver of pass 3.
    static ::optimiz &optimiz();
    // Bare: pass 3 starts each class and routine in it.
    static ::symtab &symtab();
    // Loads the stored table at its first use, after edbase::open set the paths.
    static ::lstrings &lstrings();
    // The translators of pass 3 and their helpers, each without state of its own.
    static ::cg_expr &cg_expr();
    static ::equality &equality();
    static ::caster &caster();
    static ::testspec &testspec();
    static ::cg_slist &cg_slist();
    static ::cg_cond &cg_cond();
    static ::cg_loop &cg_loop();
    static ::cg_multi &cg_multi();
    static ::cg_creat &cg_creat();
    static ::cg_asgn &cg_asgn();
    static ::cg_retry &cg_retry();
    static ::cg_debug &cg_debug();
    static ::cg_check &cg_check();
    static ::cg_assrt &cg_assrt();
    static ::cg_alist &cg_alist();

    // ====== String codes of fixed names: Eiffel names, operator features, C operators ======
    // Each is looked up once per run, but is_equal_code and copy_code at every call.
    static int32_t void_code();
    static int32_t current_code();
    static int32_t result_code();
    static int32_t to_external_code();
    static int32_t true_code();
    static int32_t false_code();
    static int32_t ra_zor_spec_code();
    static int32_t make_code();
    static int32_t set_special_code();
    static int32_t item_code();
    static int32_t put_code();
    static int32_t is_equal_code();
    static int32_t copy_code();
    static int32_t infix_lt_code();
    static int32_t infix_gt_code();
    static int32_t infix_le_code();
    static int32_t infix_ge_code();
    static int32_t infix_plus_code();
    static int32_t infix_minus_code();
    static int32_t infix_times_code();
    static int32_t infix_slash_code();
    static int32_t infix_mod_code();
    static int32_t infix_div_code();
    static int32_t infix_eq_code();
    static int32_t infix_ne_code();
    static int32_t infix_power_code();
    static int32_t compare_code();
    static int32_t prefix_not_code();
    static int32_t infix_or_code();
    static int32_t infix_or_else_code();
    static int32_t infix_and_code();
    static int32_t infix_and_then_code();
    static int32_t infix_xor_code();
    static int32_t infix_implies_code();
    static int32_t prefix_minus_code();
    static int32_t c_lt_code();
    static int32_t c_gt_code();
    static int32_t c_le_code();
    static int32_t c_ge_code();
    static int32_t c_plus_code();
    static int32_t c_minus_code();
    static int32_t c_times_code();
    static int32_t c_div_code();
    static int32_t c_mod_code();
    static int32_t c_eq_code();
    static int32_t c_ne_code();
    static int32_t c_plus_assign_code();
    static int32_t c_minus_assign_code();
    static int32_t c_times_assign_code();
    static int32_t c_div_assign_code();
    static int32_t c_mod_assign_code();
    static int32_t c_and_assign_code();
    static int32_t c_or_assign_code();
    static int32_t c_xor_assign_code();
    static int32_t c_ipow_code();
    static int32_t c_rpow_code();
    static int32_t c_icmp_code();
    static int32_t c_ccmp_code();
    static int32_t c_not_code();
    static int32_t c_bit_or_code();
    static int32_t c_or_code();
    static int32_t c_bit_and_code();
    static int32_t c_bit_xor_code();
    static int32_t c_and_code();
    static int32_t c_implies_code();
};
