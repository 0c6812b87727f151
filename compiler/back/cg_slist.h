// The instruction-list translator of pass 3: each instruction of a compound
// through the translator of its kind. A validity report inside one instruction
// leaves that instruction out and translation goes on with the next one.
#pragma once

#include "i_clist.h"
#include "s_stmnt.h"

class cg_slist {
public:
    // Never Void; an instruction that failed its rules is left out.
    ref<i_clist> translate(const s_stlist &list) const;
    ref<i_code> translate_expression_statement(const s_estmnt &st) const;

    ref<i_code> translate_cond(const s_cond &st) const;
    ref<i_code> translate_assignment(const s_assign &st) const;
    ref<i_code> translate_reverse_assignment(const s_rassgn &st) const;
    ref<i_code> translate_loop(const s_loop &st) const;
    ref<i_code> translate_creation(const s_create &st) const;
    ref<i_code> translate_inspect(const s_multi &st) const;
    ref<i_code> translate_retry(const s_retry &st) const;
    ref<i_code> translate_debug(const s_debug &st) const;
    ref<i_code> translate_check(const s_check &st) const;

private:
    ref<i_code> translate_statement(const s_stmnt &st, bool optimise) const;
};
