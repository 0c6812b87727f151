// Instruction records, instruction lists, assertion clauses and inspect choices.
#pragma once
#include "s_expr.h"
#include "s_persist.h"
#include "s_ref.h"
#include "s_type.h"

struct s_stmnt;

// An instruction list; made only for a list of at least one instruction.
struct s_stlist : persistent {
    ref_list<s_stmnt> statements;
    void make() { statements.clear(); }
    template <class S, class IO> static void fields(S &s, IO &io) { io("statements", s.statements); }
    S_PERSISTENT(s_stlist)
};

// One assertion clause: label is the string code of its tag or of "Nr. <n>".
struct s_label : persistent {
    ref<s_expr> expression;  // Void for a clause of a tag alone
    int label = 0;
    int line_number = 0;
    template <class S, class IO> static void fields(S &s, IO &io) {
        io("expression", s.expression);
        io("label", s.label);
        io("line_number", s.line_number);
    }
    S_PERSISTENT(s_label)
};

// One choice of a multi-branch: an interval, or one value as both bounds.
struct s_case : persistent {
    ref<s_stlist> code;  // shared by every choice of one "when" part
    ref<s_expr> lower_bound;
    ref<s_expr> upper_bound;
    template <class S, class IO> static void fields(S &s, IO &io) {
        io("code", s.code);
        io("lower_bound", s.lower_bound);
        io("upper_bound", s.upper_bound);
    }
    S_PERSISTENT(s_case)
};

struct s_stmnt : persistent {
    int line_number = 0;
};

// Members are declared for a small node (the int beside the base's line number); the
// stored order is the field list's.
struct s_assign : s_stmnt {
    int target = 0;
    ref<s_expr> source;
    template <class S, class IO> static void fields(S &s, IO &io) {
        io("line_number", s.line_number);
        io("source", s.source);
        io("target", s.target);
    }
    S_PERSISTENT(s_assign)
};
struct s_rassgn : s_assign {
    S_PERSISTENT(s_rassgn)
};

struct s_check : s_stmnt {
    ref_list<s_label> code;
    template <class S, class IO> static void fields(S &s, IO &io) {
        io("code", s.code);
        io("line_number", s.line_number);
    }
    S_PERSISTENT(s_check)
};

// Conditional; an "elseif" is an else_part holding one nested s_cond.
struct s_cond : s_stmnt {
    ref<s_expr> condition;
    ref<s_stlist> else_part;
    ref<s_stlist> then_part;
    template <class S, class IO> static void fields(S &s, IO &io) {
        io("condition", s.condition);
        io("else_part", s.else_part);
        io("line_number", s.line_number);
        io("then_part", s.then_part);
    }
    S_PERSISTENT(s_cond)
};

struct s_create : s_stmnt {
    int target = 0;  // declared first, like s_assign's
    ref<s_expr> initcall;  // the whole creation call, target included; Void without one
    ref<s_type> type;  // the explicit type between the "!", or Void
    template <class S, class IO> static void fields(S &s, IO &io) {
        io("initcall", s.initcall);
        io("line_number", s.line_number);
        io("target", s.target);
        io("type", s.type);
    }
    S_PERSISTENT(s_create)
};

struct s_debug : s_stmnt {
    ref<s_stlist> code;
    std::vector<int> labels;  // string codes of the debug keys
    template <class S, class IO> static void fields(S &s, IO &io) {
        io("code", s.code);
        io("labels", s.labels);
        io("line_number", s.line_number);
    }
    S_PERSISTENT(s_debug)
};

struct s_estmnt : s_stmnt {
    ref<s_expr> expression;
    template <class S, class IO> static void fields(S &s, IO &io) {
        io("expression", s.expression);
        io("line_number", s.line_number);
    }
    S_PERSISTENT(s_estmnt)
};

struct s_loop : s_stmnt {
    ref<s_stlist> from_part;
    ref<s_stlist> loop_body;
    ref_list<s_label> loop_invariant;
    ref<s_label> loop_variant;
    ref<s_expr> until_condition;
    template <class S, class IO> static void fields(S &s, IO &io) {
        io("from_part", s.from_part);
        io("line_number", s.line_number);
        io("loop_body", s.loop_body);
        io("loop_invariant", s.loop_invariant);
        io("loop_variant", s.loop_variant);
        io("until_condition", s.until_condition);
    }
    S_PERSISTENT(s_loop)
};

struct s_multi : s_stmnt {
    ref_list<s_case> cases;
    ref<s_stlist> default_case;
    bool has_default = false;  // an "else" was written, even with nothing after it
    ref<s_expr> inspect_value;
    template <class S, class IO> static void fields(S &s, IO &io) {
        io("cases", s.cases);
        io("default_case", s.default_case);
        io("has_default", s.has_default);
        io("inspect_value", s.inspect_value);
        io("line_number", s.line_number);
    }
    S_PERSISTENT(s_multi)
};

struct s_retry : s_stmnt {
    template <class S, class IO> static void fields(S &s, IO &io) { io("line_number", s.line_number); }
    S_PERSISTENT(s_retry)
};

inline s_persistent_class<s_stlist> s_stlist_registered("s_stlist");
inline s_persistent_class<s_label> s_label_registered("s_label");
inline s_persistent_class<s_case> s_case_registered("s_case");
inline s_persistent_class<s_assign> s_assign_registered("s_assign");
inline s_persistent_class<s_rassgn> s_rassgn_registered("s_rassgn");
inline s_persistent_class<s_check> s_check_registered("s_check");
inline s_persistent_class<s_cond> s_cond_registered("s_cond");
inline s_persistent_class<s_create> s_create_registered("s_create");
inline s_persistent_class<s_debug> s_debug_registered("s_debug");
inline s_persistent_class<s_estmnt> s_estmnt_registered("s_estmnt");
inline s_persistent_class<s_loop> s_loop_registered("s_loop");
inline s_persistent_class<s_multi> s_multi_registered("s_multi");
inline s_persistent_class<s_retry> s_retry_registered("s_retry");
