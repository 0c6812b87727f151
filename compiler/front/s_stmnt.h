// Instruction records, instruction lists, assertion clauses and inspect choices.
#pragma once
#include "s_expr.h"
#include "s_ref.h"
#include "s_type.h"

struct s_stmnt;

// An instruction list; made only for a list of at least one instruction.
struct s_stlist {
    ref_list<s_stmnt> statements;
    void make() { statements.clear(); }
};

// One assertion clause: label is the string code of its tag or of "Nr. <n>".
struct s_label {
    ref<s_expr> expression;  // Void for a clause of a tag alone
    int label = 0;
    int line_number = 0;
};

// One choice of a multi-branch: an interval, or one value as both bounds.
struct s_case {
    ref<s_stlist> code;  // shared by every choice of one "when" part
    ref<s_expr> lower_bound;
    ref<s_expr> upper_bound;
};

struct s_stmnt {
    virtual ~s_stmnt() = default;
    int line_number = 0;
};

struct s_assign : s_stmnt {
    ref<s_expr> source;
    int target = 0;
};
struct s_rassgn : s_assign {};

struct s_check : s_stmnt {
    ref_list<s_label> code;
};

// Conditional; an "elseif" is an else_part holding one nested s_cond.
struct s_cond : s_stmnt {
    ref<s_expr> condition;
    ref<s_stlist> else_part;
    ref<s_stlist> then_part;
};

struct s_create : s_stmnt {
    ref<s_expr> initcall;  // the whole creation call, target included; Void without one
    int target = 0;
    ref<s_type> type;  // the explicit type between the "!", or Void
};

struct s_debug : s_stmnt {
    ref<s_stlist> code;
    std::vector<int> labels;  // string codes of the debug keys
};

struct s_estmnt : s_stmnt {
    ref<s_expr> expression;
};

struct s_loop : s_stmnt {
    ref<s_stlist> from_part;
    ref<s_stlist> loop_body;
    ref_list<s_label> loop_invariant;
    ref<s_label> loop_variant;
    ref<s_expr> until_condition;
};

struct s_multi : s_stmnt {
    ref_list<s_case> cases;
    ref<s_stlist> default_case;
    bool has_default = false;  // an "else" was written, even with nothing after it
    ref<s_expr> inspect_value;
};

struct s_retry : s_stmnt {};
