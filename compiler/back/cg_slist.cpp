/*
 * Translates a compound one instruction at a time, sending each record to the translator of its
 * kind and collecting the codes in an i_clist. Loops, inspects and debug instructions come back to
 * translate for their inner lists, so a report inside a nested list drops just the inner
 * instruction. Shared translation state is saved before each instruction and put back when a
 * validity report cuts it short; other exceptions pass through.
 */
#include "cg_slist.h"

#include "cg_asgn.h"
#include "cg_check.h"
#include "cg_cond.h"
#include "cg_creat.h"
#include "cg_debug.h"
#include "cg_expr.h"
#include "cg_loop.h"
#include "cg_multi.h"
#include "cg_retry.h"
#include "err_hdl.h"
#include "globals.h"
#include "i_estmnt.h"
#include "symtab.h"
#include "ulc_env.h"
#include "ulc_exception.h"

::cg_slist &globals::cg_slist() {
    static ::cg_slist *object = nullptr;
    return once(object);
}

namespace {

// The translation state that one instruction may leave half changed when a
// report ends it; restored before the next instruction.
struct translation_state {
    // Copies the flags and anchors that calls and address expressions change for a while. The
    // depth of nested calls is left out because cg_expr corrects it itself as the exception
    // passes.
    translation_state() {
        const symtab &st = globals::symtab();
        check_cr = st.check_cr;
        crtype = st.crtype;
        current_anchor = st.current_anchor;
        qualified_call = st.qualified_call;
        result_anchor = st.result_anchor;
        use_cr = st.use_cr;
        take_address = globals::cg_expr().take_address;
    }
    void restore() const {
        symtab &st = globals::symtab();
        st.check_cr = check_cr;
        st.crtype = crtype;
        st.current_anchor = current_anchor;
        st.qualified_call = qualified_call;
        st.result_anchor = result_anchor;
        st.use_cr = use_cr;
        globals::cg_expr().take_address = take_address;
    }

    bool check_cr;
    ref<s_type> crtype;
    int32_t current_anchor;
    bool qualified_call;
    int32_t result_anchor;
    bool use_cr;
    bool take_address;
};

// The exception that every validity report raises; any other failure is not
// the instruction's fault and goes on to the driver.
bool is_validity_report(const ulc_exception &e) { return e.routine() == "Validity error" && e.code() == 1; }

}  // namespace

ref<i_clist> cg_slist::translate(const s_stlist &list) const {
    bool optimise = globals::env().optimize;
    auto compound = std::make_shared<i_clist>();
    for (const auto &st : list.statements) {
        globals::err_hdl().set_linenr(st->line_number);
        // Taken anew for each instruction and outside the try block, so that the handler can reach
        // it and undoes only what the failed instruction changed.
        translation_state saved;
        try {
            // Null means that the instruction yields no code, and nothing is added to the list.
            if (ref<i_code> code = translate_statement(*st, optimise))
                compound->add_statement(code, st->line_number);
        } catch (const ulc_exception &e) {
            if (!is_validity_report(e)) throw;
            saved.restore();
        }
    }
    return compound;
}

// dynamic_cast also matches heirs, so the order of these tests matters wherever one record derives
// from another. A record of an unlisted kind gives null and is dropped.
ref<i_code> cg_slist::translate_statement(const s_stmnt &st, bool optimise) const {
    if (auto s = dynamic_cast<const s_cond *>(&st)) return translate_cond(*s);
    if (auto s = dynamic_cast<const s_estmnt *>(&st)) return translate_expression_statement(*s);
    if (auto s = dynamic_cast<const s_rassgn *>(&st)) return translate_reverse_assignment(*s);
    if (auto s = dynamic_cast<const s_assign *>(&st)) return translate_assignment(*s);
    if (auto s = dynamic_cast<const s_loop *>(&st)) return translate_loop(*s);
    if (auto s = dynamic_cast<const s_create *>(&st)) return translate_creation(*s);
    if (auto s = dynamic_cast<const s_multi *>(&st)) return translate_inspect(*s);
    if (auto s = dynamic_cast<const s_retry *>(&st)) return translate_retry(*s);
    // Under optimisation debug and check instructions are not translated at all, so this pass
    // reports no errors inside them.
    if (auto s = dynamic_cast<const s_debug *>(&st)) return optimise ? nullptr : translate_debug(*s);
    if (auto s = dynamic_cast<const s_check *>(&st)) return optimise ? nullptr : translate_check(*s);
    return nullptr;
}

ref<i_code> cg_slist::translate_expression_statement(const s_estmnt &st) const {
    globals::symtab().reset_tempvars();
    i_result r = globals::cg_expr().translate(*st.expression);
    // An expression used as an instruction must be a call without a result: if it has a type, a
    // value would be lost, and that is reported.
    if (r.type) globals::err_hdl().value_ignored();
    return r.code ? std::make_shared<i_estmnt>(r.code) : nullptr;
}

ref<i_code> cg_slist::translate_cond(const s_cond &st) const { return globals::cg_cond().translate(st); }
ref<i_code> cg_slist::translate_assignment(const s_assign &st) const {
    // The flag is what separates the two forms of assignment in their shared translator: false for
    // the plain one, true for the reverse one.
    return globals::cg_asgn().translate(st, false);
}
ref<i_code> cg_slist::translate_reverse_assignment(const s_rassgn &st) const {
    return globals::cg_asgn().translate(st, true);
}
ref<i_code> cg_slist::translate_loop(const s_loop &st) const { return globals::cg_loop().translate(st); }
ref<i_code> cg_slist::translate_creation(const s_create &st) const {
    return globals::cg_creat().translate(st);
}
ref<i_code> cg_slist::translate_inspect(const s_multi &st) const { return globals::cg_multi().translate(st); }
ref<i_code> cg_slist::translate_retry(const s_retry &st) const { return globals::cg_retry().translate(st); }
ref<i_code> cg_slist::translate_debug(const s_debug &st) const { return globals::cg_debug().translate(st); }
ref<i_code> cg_slist::translate_check(const s_check &st) const { return globals::cg_check().translate(st); }
