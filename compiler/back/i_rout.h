// One routine of the class being translated, in intermediate form, and the
// writer of its C text: the precondition and postcondition routines, the body
// routine with its frame, locals, once guard, checks and rescue, and the
// C-callable wrapper.
#pragma once

#include <cstdint>
#include <vector>

#include "i_clist.h"
#include "i_funct.h"
#include "s_ref.h"

class i_assert;
struct s_d_rout;
struct s_e_rout;
struct s_rout;
struct s_x_rout;

class i_rout : public i_funct {
public:
    using assertions = std::vector<ref<i_assert>>;

    // The translated body ending in a return node; one external call for an external
    // routine; Void for a deferred routine.
    ref<i_clist> body;
    // The once flag is entry bool_index - 1 of Eonce.
    int32_t bool_index = 0;
    int32_t bools = 0, chars = 0, ints = 0, ptrs = 0, reals = 0;
    bool deferred_rout = false;
    bool ensure_then = false;
    // Per object slot: the type code of an expanded or BIT local made at entry, else 0.
    std::vector<int32_t> exp_objs;
    // The routine links no frame.
    bool is_leaf = true;
    int32_t maxtemp = 0;
    // Object slots of locals (Result included); the protected temporaries follow them.
    int32_t objs = 0;
    // -1, or the once slot: slot * 16 + kind.
    int32_t once_index = -1;
    // The type code of the once Result's object when it is expanded or BIT, else 0.
    int32_t once_exp = 0;
    // Translated clauses; none when optimising.
    assertions postcondition, precondition;
    int32_t posttemps = 0, pretemps = 0;
    // Seeds of the first-written routines whose assertions this one inherits, without its own.
    std::vector<int32_t> redefinitions;
    bool require_else = false;
    // The translated rescue clause ending in a return node; Void when none.
    ref<i_clist> rescue_clause;

    // An effective routine translated in the symbol table's context: its assertions, its
    // body and rescue clause, or the call of its C function for an external routine.
    void make(const s_e_rout &r);
    // A deferred routine: its assertions alone.
    void make_deferred(const s_d_rout &r);
    // The declaration from the symbol table's routine: its class, name, result and the
    // types of Current and of the formal arguments.
    void make_declaration();
    // The inherited assertions the routine's assertion routines call.
    void make_redefinitions();
    // Appends the return node, with the Result entity for a function.
    void add_return(i_clist &compound) const;

    void print();
    // The features that the run-time library calls by their C names.
    static bool is_called_by_runtime(int32_t seed);

    // The assertion routines EPRE<seed> and EPOE<seed>; each sets the printer's empty_pre
    // or empty_post.
    void print_precondition_routine();
    void print_postcondition_routine();

private:
    // The declaration, the once slot and the translated assertions.
    void make_common(const s_rout &r);
    void make_external(const s_x_rout &r);
    int32_t seed() const;
    int32_t arg_count() const;
    bool has_result() const { return declaration.type != 0; }
    // The routine's body is enclosed for the dead-code switch of "edcr.h".
    bool guarded_by_edcr() const;

    void print_body_routine();
    void print_header();
    void print_locals();
    void print_once_guard();
    void print_trace_entry();
    void print_local_init();
    void print_expanded_objects();
    // "<slot> = " and a new object of the expanded or BIT type t, as a line.
    static void print_new_object(const std::string &slot, int32_t t);
    void print_setjmp_protection();
    void print_entry_checks();
    void print_rescue_setup();
    void print_rescue();
    void print_removed_routine();
    void print_wrapper();
    // The K&R declaration line of each argument.
    void print_argument_declarations() const;
    // "_a0" to the last argument, each followed by ", ".
    void print_arguments_list() const;
};
