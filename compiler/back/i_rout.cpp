/*
 * Turns one routine held in the shared symbol table into intermediate form and later writes that
 * form out as C text. Translation comes first: both entry points go through make_common, which
 * fixes the declaration, the once slot and the assertions, and a body is translated after that.
 * Printing then writes the assertion routines when debug code is wanted, next the body routine,
 * and last an entry for C callers. The steps communicate through the global printer, whose result
 * name, temporary names and flags are set by one step and read by later ones, so their order
 * matters. A routine is identified throughout by one integer that combines its feature and class
 * codes.
 */
#include "i_rout.h"

#include <string>

#include "cg_alist.h"
#include "cg_slist.h"
#include "class_mgr.h"
#include "globals.h"
#include "i_assert.h"
#include "i_class.h"
#include "i_dvar.h"
#include "i_return.h"
#include "i_xcall.h"
#include "inl_mgr.h"
#include "printer.h"
#include "pro_mgr.h"
#include "s_feat.h"
#include "str_mgr.h"
#include "symtab.h"
#include "ulc_env.h"
#include "vers_mgr.h"

namespace {

// The type code that a declaration records for a declared type: a formal generic
// stands for its constraint.
int32_t declared_type_code(const s_type *t) {
    // No declared type gives 0, the value by which has_result() recognises a procedure.
    if (t == nullptr) return 0;
    // The recursion follows a formal whose constraint is itself a formal generic until a real type
    // is reached; a formal without a constraint counts as ANY.
    if (auto g = type_cast<s_g_type>(t))
        return g->constraint ? declared_type_code(g->constraint.get()) : globals::any_class_code();
    return t->identifier;
}

// Neither a basic type nor POINTER: a reference, expanded or BIT type.
bool is_object_type(int32_t t) { return !printer::is_basic(t) && !printer::is_pointer(t); }

// ", _a0, _a1, ..." for the arguments after a first parameter; nothing without arguments.
void print_argument_list_tail(int32_t count) {
    // Returning early keeps a stray comma out of the generated call; otherwise the last index is
    // count - 1, so a count of 2 gives ", _a0, _a1".
    if (count == 0) return;
    globals::printer().put_string(", ");
    print_argument_names(0, count - 1);
}

}  // namespace

// Packs both codes into one number: feature 5 of class 3 gives 5 * 8192 + 3 = 40963. The class
// code must stay below 8192, or is_called_by_runtime would split the number wrongly.
int32_t i_rout::seed() const { return declaration.featurename * 8192 + declaration.classname; }

// Current is counted as well, because make_declaration adds it as the first argument; a routine
// with two formal arguments gives 3, printed as _a0 to _a2.
int32_t i_rout::arg_count() const {
    return declaration.arguments ? static_cast<int32_t>(declaration.arguments->size()) : 0;
}

// Routines that the run-time library calls by C name are exempt, so their bodies are not put under
// the switch whatever "edcr.h" defines.
bool i_rout::guarded_by_edcr() const { return globals::env().optimize && !is_called_by_runtime(seed()); }

// Argument 0 is the type of Current, falling back on the class code when the symbol table has no
// class type. The formal arguments follow in order, so _a1 is the first formal in all the
// generated text.
void i_rout::make_declaration() {
    symtab &st = globals::symtab();
    declaration = i_declf(st.classname, st.featurename, declared_type_code(st.type.get()));
    declaration.add_argument(st.classtype ? st.classtype->identifier : st.classname);
    for (const auto &a : st.arguments) declaration.add_argument(declared_type_code(a->type.get()));
}

// Shared first half of make and make_deferred. The declaration has to be made before anything else
// here, since seed() and make_redefinitions read it.
void i_rout::make_common(const s_rout &r) {
    symtab &st = globals::symtab();
    st.set_inside_precond(false);
    make_declaration();
    // Kept for the selector files, which declare the routine and type their answer by it.
    globals::pro_mgr().add_parameters(seed(), declaration.ansi_parameters(true));
    once_index = st.once_index;
    once_exp = st.once_exp;
    // The class's running count is captured now because it grows with later once routines. A count
    // of 3 makes this routine's flag Eonce [2], so the count must already include the routine; for
    // other routines the value goes unused.
    bool_index = globals::i_class().once_count;
    // When optimising, the clauses, temporary counts and redefinitions keep their initial values,
    // and no assertion is translated.
    if (globals::env().optimize) return;
    const cg_alist &assertions = globals::cg_alist();
    // The flag is raised only while preconditions are translated and lowered again before the
    // postconditions and the body.
    st.set_inside_precond(true);
    precondition = assertions.translate(r.preconditions);
    st.set_inside_precond(false);
    require_else = r.require_else;
    // The high-water mark is read and then reset after each group of clauses, so that the
    // precondition routine, the postcondition routine and the body each reserve only their own
    // temporaries.
    pretemps = st.maxtemp;
    st.reset_temps();
    postcondition = assertions.translate(r.postconditions);
    ensure_then = r.ensure_then;
    posttemps = st.maxtemp;
    st.reset_temps();
    make_redefinitions();
}

// The common part must run before the body is translated, because it resets the temporary count
// that the body then builds up. An external routine leaves early with a single call as its body
// and no return node.
void i_rout::make(const s_e_rout &r) {
    symtab &st = globals::symtab();
    i_class &cls = globals::i_class();
    body = rescue_clause = nullptr;
    deferred_rout = false;
    make_common(r);
    // Every routine of the file is declared ahead, so that any of them may call any other.
    cls.add_publ_funct(declaration);
    // C code reaches the routines of an interface class through the entry that print_wrapper
    // writes, so a prototype in that form is recorded for the class.
    if (globals::class_mgr().interface_status(declaration.classname)) {
        i_declf wrapper = declaration;
        globals::pro_mgr().add_prototype(declaration.classname, wrapper.prototype_text(true),
                                         wrapper.old_style_prototype_text(true));
    }
    if (auto x = dynamic_cast<const s_x_rout *>(&r)) {
        make_external(*x);
        return;
    }
    const cg_slist &statements = globals::cg_slist();
    // An absent body becomes an empty compound, so that it still receives its return node and
    // prints as a valid routine.
    body = r.body ? statements.translate(*r.body) : std::make_shared<i_clist>();
    add_return(*body);
    if (r.body && r.rescue_clause) {
        rescue_clause = statements.translate(*r.rescue_clause);
        // The rescue clause gets a return node of its own, since control reaches it by a jump and
        // does not come back through the end of the body.
        add_return(*rescue_clause);
    }
    // The counts are copied only after the body and the rescue clause are translated, so that
    // maxtemp covers the temporaries of both.
    ints = st.ints;
    bools = st.bools;
    reals = st.reals;
    chars = st.chars;
    ptrs = st.ptrs;
    objs = st.objs;
    maxtemp = st.maxtemp;
    exp_objs = st.exp_objs;
    // Expanded locals are created at entry and held in frame slots, so such a routine needs a
    // linked frame even when optimising. Without optimisation each routine translated here gets
    // one, which the invariant check at entry also relies on.
    if (!globals::env().optimize || !exp_objs.empty()) st.set_not_leaf();
    is_leaf = st.is_leaf;
}

// The body becomes one i_xcall, and print recognises an external routine by finding that node
// first. Without an alias, the feature's own name is the name of the C function.
void i_rout::make_external(const s_x_rout &r) {
    symtab &st = globals::symtab();
    i_class &cls = globals::i_class();
    int32_t alias = r.aliasname != 0 ? r.aliasname : declaration.featurename;
    auto call = std::make_shared<i_xcall>(alias, r.langname, static_cast<int32_t>(st.arguments.size()),
                                          !st.type, st.type.get());
    body = std::make_shared<i_clist>();
    body->add_statement(call, 0);
    // The copy describes the C function itself, so class code 0 replaces the Eiffel class and the
    // alias replaces the feature; the routine's own declaration stays unchanged.
    i_declf function = declaration;
    function.classname = 0;
    function.featurename = alias;
    cls.add_ext_funct(function);
    if (call->is_c_language()) {
        cls.mark_c_routine(alias);
        // Set before the prototype texts are produced below, so that they are made from a
        // declaration already marked as a C routine.
        function.cwc_routine = true;
    }
    globals::pro_mgr().add_prototype(declaration.classname, function.prototype_text(false),
                                     function.old_style_prototype_text(false));
    is_leaf = st.is_leaf;
}

// No body is translated, yet the assertions are still needed: the assertion routines of redefining
// versions call those of this one by seed.
void i_rout::make_deferred(const s_d_rout &r) {
    body = rescue_clause = nullptr;
    deferred_rout = true;
    make_common(r);
}

void i_rout::make_redefinitions() {
    redefinitions.clear();
    auto list = globals::vers_mgr().redefinitions_of(declaration.classname, declaration.featurename);
    if (!list) return;
    // The routine's own seed is left out, because its assertion routine would otherwise call
    // itself without end.
    for (int32_t s : *list)
        if (s != seed()) redefinitions.push_back(s);
}

// A function's node carries the Result entity, looked up in the symbol table at this point, so the
// routine's context must still be the current one. A procedure's node carries a null value.
void i_rout::add_return(i_clist &compound) const {
    ref<i_var> result;
    if (has_result()) {
        symtab &st = globals::symtab();
        ref<s_type> t = st.local_type(globals::result_code());
        result = std::make_shared<i_dvar>(declaration.classname, globals::result_code(),
                                          i_type::make(t.get()), st.last_index);
    }
    compound.add_statement(std::make_shared<i_return>(result), 0);
}

bool i_rout::is_called_by_runtime(int32_t seed) {
    // Reverses the packing done by seed(): 40963 gives class 40963 % 8192 = 3 and feature 40963 /
    // 8192 = 5.
    int32_t c = seed % 8192, f = seed / 8192;
    if (c == globals::string_class_code())
        return f == globals::make_code() || f == globals::to_external_code() ||
                f == globals::set_special_code();
    if (c == globals::bit_n_class_code()) return f == globals::copy_code();
    if (printer::is_array_class(c))
        return f == globals::make_code() || f == globals::to_external_code() ||
                f == globals::ra_zor_spec_code();
    return false;
}

// The printer is loaded with this routine's properties first, since the assertion routines, the
// body nodes and the checks all read them from there.
void i_rout::print() {
    printer &p = globals::printer();
    p.set_is_leaf(is_leaf);
    p.set_arg_count(arg_count());
    // A count of 1 means Current alone, so this selects creation procedures without formal
    // arguments.
    if (arg_count() == 1 &&
        globals::class_mgr().is_creation_proc(declaration.classname, declaration.featurename))
        p.set_creation_name(declaration.featurename);
    p.set_cname(declaration.classname);
    p.set_fname(declaration.featurename);
    // Relies on make_external placing the call first; a statement inserted ahead of it would make
    // the routine print as an ordinary one with a frame.
    p.set_is_external(body && !body->statements.empty() &&
                      dynamic_cast<const i_xcall *>(body->statements.front().get()) != nullptr);
    p.set_inside_rescue(false);
    p.set_has_uncond_retry(false);
    p.set_has_rescue(false);
    p.set_local_objects(maxtemp + objs);

    // Indexed by result kind: 1 integer, 2 character, 3 boolean, 4 real, 5 object, 6 pointer. The
    // same order holds for the once arrays below and for the defaults in print_once_guard.
    static const char *const result_names[] = {"", "_i0", "_c0", "_b0", "_r0", "_o", "_p0"};
    p.set_resultname(has_result() ? result_names[i_class::kind_of(declaration.type % 8192)] : "");
    p.set_name_of_temp("_t");
    p.set_empty_pre(precondition.empty() && !require_else);
    p.set_empty_post(postcondition.empty() && !ensure_then);

    // The assertion routines come before the body routine because they also settle empty_pre and
    // empty_post, counting inherited clauses, and print_entry_checks reads empty_pre. Each has its
    // own _t array, so numbering restarts at 0.
    if (p.debug_code()) {
        p.set_tempvar(0);
        p.set_tempstart(0);
        print_precondition_routine();
        p.put_separator();
        p.set_tempvar(0);
        p.set_tempstart(0);
        print_postcondition_routine();
        p.put_separator();
    }
    // In the body routine, temporaries share the _o array with the object locals instead of having
    // an array of their own.
    p.set_name_of_temp("_o");
    p.set_tempvar(0);
    p.set_tempstart(0);
    // The Result of a once function lives in a global array, so that it survives the call. A
    // once_index of 37 means kind 37 % 16 = 5 and slot 37 / 16 = 2, giving "Eoonce [2]". The name
    // changes only now because the postcondition routine uses the plain name for its parameter.
    if (once_index != -1 && has_result()) {
        static const char *const once_arrays[] = {"",         "Eionce [", "Econce [", "Ebonce [",
                                                  "Eronce [", "Eoonce [", "Eponce ["};
        int32_t kind = once_index % 16;
        p.set_resultname(kind >= 1 && kind <= 6 ? once_arrays[kind] + std::to_string(once_index / 16) + "]"
                                                : "");
    }
    // A deferred routine ends here, with only its assertion routines written, and those only in
    // debug code.
    if (!deferred_rout) {
        print_body_routine();
        p.put_separator();
    }
}

// Writes the function in the order C and the run time require: declarations, once guard, trace,
// initialisation, entry checks, the setjmp point, body and rescue. Moving a step changes what is
// repeated after a retry or skipped on a second once call.
void i_rout::print_body_routine() {
    printer &p = globals::printer();
    ulc_env &env = globals::env();
    symtab &st = globals::symtab();
    bool external = p.is_external();

    if (env.finish_mode) {
        inl_mgr &inline_macros = globals::inl_mgr();
        // Only a body made of simple assignments or a simple external call, with no rescue clause,
        // becomes a macro candidate; anything else is registered as a normal feature.
        if (body && !rescue_clause && (body->is_a_simple_assignment() || body->is_a_simple_xcall())) {
            inline_macros.start_macro(seed());
            inline_macros.macro_arguments(arg_count());
        } else {
            inline_macros.add_normal_feature(seed());
        }
    }
    // Attributes are collected and given locals before any text is written, because their
    // declarations must stand among the other locals while their prolog follows the
    // initialisation. A once body is not collected from.
    st.start_selector_tables();
    if (once_index == -1 && body) body->collect_attributes();
    st.assign_selector_locals();

    print_header();
    // The switch opens after the header and brace and closes before the final brace, so the
    // function exists under its name in either case and callers still link.
    if (guarded_by_edcr()) {
        p.put_string("#ifndef EDCR");
        p.put_integer(seed());
        p.new_line();
    }
    p.set_has_rescue(rescue_clause != nullptr);
    print_locals();
    if (external && has_result()) {
        p.put_string("    ");
        p.put_ctype(declaration.type, false);
        p.put_line("  _res;");
    }
    st.print_selector_declarations(p);
    p.new_line();
    // Placed ahead of the trace and the frame link, so a repeated call returns at once with
    // nothing to undo.
    print_once_guard();
    print_trace_entry();
    print_local_init();
    st.print_selector_prolog(p);
    if (rescue_clause) print_setjmp_protection();
    p.set_tempvar(0);
    print_entry_checks();
    if (rescue_clause) print_rescue_setup();
    if (body) body->print(4);
    // The selector tables are started again here, so the rescue clause and whatever is printed
    // next do not continue with the entries used for the body.
    st.start_selector_tables();
    if (env.finish_mode) globals::inl_mgr().end_macro();
    if (rescue_clause) print_rescue();
    if (guarded_by_edcr()) print_removed_routine();
    p.put_line("}");
    print_wrapper();
}

// The first parameter, _cf, is the caller's frame, which print_local_init passes on when it links
// this routine's own. The K&R form lists bare names and then declares each on its own line.
void i_rout::print_header() {
    printer &p = globals::printer();
    p.put_ctype(declaration.type, true);
    p.put_feature_name(declaration.classname, declaration.featurename);
    p.put_string(" (");
    const std::vector<int32_t> none;
    const std::vector<int32_t> &args = declaration.arguments ? *declaration.arguments : none;
    if (globals::env().make_ansi) {
        p.put_string("RTF *_cf");
        for (size_t i = 0; i < args.size(); i++) {
            p.put_string(", ");
            p.put_ctype(args[i], false);
            p.put_string(" _a");
            p.put_integer(static_cast<long>(i));
        }
        p.put_line(")");
    } else {
        p.put_string("_cf");
        for (size_t i = 0; i < args.size(); i++) {
            p.put_string(", _a");
            p.put_integer(static_cast<long>(i));
        }
        p.put_line(")");
        p.new_line();
        p.put_line("RTF           *_cf;");
        print_argument_declarations();
    }
    p.new_line();
    p.put_line("{");
}

void i_rout::print_locals() {
    printer &p = globals::printer();
    p.set_tempstart(0);
    struct kind {
        const char *declaration;
        char letter;
        int32_t count;
    };
    // With a rescue clause, "register" is dropped because print_setjmp_protection takes the
    // address of each local, which C forbids for register variables.
    const kind kinds[] = {
            {rescue_clause ? "    INTEGER             " : "    register INTEGER    ", 'i', ints},
            {"    CHARACTER           ", 'c', chars},
            {"    BOOLEAN             ", 'b', bools},
            {"    REAL                ", 'r', reals},
            {"    POINTER             ", 'p', ptrs},
    };
    for (const kind &k : kinds) {
        if (k.count == 0) continue;
        p.put_string(k.declaration);
        for (int32_t i = 0; i < k.count; i++) {
            if (i > 0) p.put_string(", ");
            p.put_string(std::string("_") + k.letter);
            p.put_integer(i);
        }
        p.put_line(";");
    }
    if (objs + maxtemp != 0) {
        // Temporaries start after the object locals: with objs 2 and maxtemp 3 the array is _o
        // [5], locals use 0 and 1, and temporaries use 2 to 4.
        p.set_tempstart(objs);
        p.put_string("    OBJREF              _o [");
        p.put_integer(objs + maxtemp);
        p.put_line("];");
    }
    if (rescue_clause) p.put_line("    RT_jmp_buf          *_env;");
    // The condition must match the one under which print_local_init writes RTF_sl, and the same
    // holds for the other lines that work on the frame.
    if (!p.is_external() && !is_leaf) p.put_line("    RTF                 _mf;");
    if (is_leaf) p.put_line("/* LEAF */");
}

// The flag is set before the body runs, so a recursive call returns the Result as it stands
// instead of running the body again. For a procedure the name is empty and a plain return is
// written.
void i_rout::print_once_guard() {
    if (once_index == -1) return;
    printer &p = globals::printer();
    const std::string &result = p.resultname();
    p.put_string("    if (Eonce [");
    p.put_integer(bool_index - 1);
    p.put_line("])");
    p.put_string("        return ");
    p.put_string(result);
    p.put_line(";");
    p.put_string("    Eonce [");
    p.put_integer(bool_index - 1);
    p.put_line("] = true;");
    p.new_line();
    if (result.empty()) return;
    static const char *const defaults[] = {"",       " = 0",       " = '\\0'",      " = false",
                                           " = 0.0", " = VOIDREF", " = (POINTER) 0"};
    int32_t kind = once_index % 16;
    p.put_string("    ");
    p.put_string(result);
    p.put_string(defaults[kind]);
    // An object slot is set to VOIDREF before it is registered, so the run time is never given an
    // undefined reference. RTMM_protect receives the address of the slot, Eoonce plus the slot
    // number, with a count of 1.
    if (kind == symtab::object_kind) {
        p.put_string(";  RTMM_protect ((OBJREF *) (Eoonce + ");
        p.put_integer(once_index / 16);
        p.put_string("), (INTEGER) 1)");
    }
    p.put_line(";");
    // An expanded Result is an object from the start, made once its slot is protected.
    if (once_exp != 0) print_new_object(result, once_exp);
}

void i_rout::print_trace_entry() {
    if (globals::env().optimize) return;
    printer &p = globals::printer();
    p.put_line("    if (EFtrace)");
    p.put_string("        RTTR1 (\"");
    p.put_qualified_name(declaration.classname, declaration.featurename);
    p.put_string("\", \"");
    // One letter per argument type, Current included, tells RTTR1 how to read the values that
    // follow in the same order.
    if (declaration.arguments)
        for (int32_t t : *declaration.arguments) p.put_string(std::string(1, printer::type_letter(t)));
    p.put_string("\"");
    print_argument_list_tail(arg_count());
    p.put_line(");");
    p.new_line();
}

// Locals of one kind are set by a chained assignment such as "_i0 = _i1 = 0;". Breaking the line
// after eight names does not end the statement, since only the value closes it.
void i_rout::print_local_init() {
    printer &p = globals::printer();
    struct kind {
        char letter;
        int32_t count;
        const char *value;
    };
    const kind kinds[] = {{'i', ints, "0;"},
                          {'p', ptrs, "(POINTER) 0;"},
                          {'c', chars, "'\\0';"},
                          {'b', bools, "false;"},
                          {'r', reals, "0.0;"}};
    // At most eight names a line.
    for (const kind &k : kinds) {
        if (k.count == 0) continue;
        p.put_string("    ");
        for (int32_t i = 0; i < k.count; i++) {
            if (i > 0 && i % 8 == 0) {
                p.new_line();
                p.put_string("    ");
            }
            p.put_string(std::string("_") + k.letter);
            p.put_integer(i);
            p.put_string(" = ");
        }
        p.put_line(k.value);
    }
    // At most six slots a line, each line closed by its value.
    int32_t slots = objs + maxtemp;
    // With 8 slots, the first line assigns 0 to 5 and the second 6 and 7, each as a complete
    // statement.
    for (int32_t i = 0; i < slots; i++) {
        if (i % 6 == 0) p.put_string("    ");
        p.put_string("_o [");
        p.put_integer(i);
        p.put_string("] = ");
        if (i % 6 == 5 || i == slots - 1) p.put_line("VOIDREF;");
    }
    p.new_line();
    // The slots are already VOIDREF when RTF_sl receives the array, so the frame holds no
    // undefined references. Without slots, a null array is passed with the count 0.
    if (!p.is_external() && !is_leaf) {
        p.put_string("    RTF_sl(");
        p.put_integer(slots);
        p.put_line(slots != 0 ? ", _o, _cf);" : ", (OBJREF *) 0, _cf);");
    }
    if (p.debug_code() && !is_leaf && !p.is_external() && !p.is_basic_class()) {
        p.put_line("    RTF_sc;");
        p.put_string("    RTF_sn(\"");
        p.put_qualified_name(declaration.classname, declaration.featurename);
        p.put_line("\");");
    }
    // Comes after the frame is linked, so that each new object is stored in a slot the frame
    // already covers.
    if (slots != 0) print_expanded_objects();
}

void i_rout::print_expanded_objects() {
    // The position in exp_objs is the slot number itself, so zero entries must stay in place for
    // ordinary locals.
    for (size_t k = 0; k < exp_objs.size(); k++)
        if (exp_objs[k] != 0) print_new_object("_o [" + std::to_string(k) + "]", exp_objs[k]);
}

void i_rout::print_new_object(const std::string &slot, int32_t t) {
    printer &p = globals::printer();
    p.put_string("    " + slot);
    // A negative size means that t is not a BIT type; an expanded class is then created from its
    // class descriptor, named by the class part of the code.
    int32_t bits = printer::bit_size(t);
    if (bits >= 0) {
        p.put_string(" = RTC3_make ((INTEGER) ");
        p.put_integer(bits);
        p.put_line(");");
    } else {
        p.put_string(" = RTMM_create (&EECD_");
        p.put_string(globals::str_mgr().text_of(t % 8192));
        p.put_line(");");
    }
}

// Every scalar local and object slot is passed by address to RTsjp ahead of setjmp. C leaves a
// non-volatile local indeterminate after longjmp if it changed since setjmp, and both the rescue
// clause and a retry may read them.
void i_rout::print_setjmp_protection() {
    printer &p = globals::printer();
    p.put_line(" ");
    struct kind {
        char letter;
        int32_t count;
    };
    const kind kinds[] = {{'i', ints}, {'p', ptrs}, {'c', chars}, {'b', bools}, {'r', reals}};
    for (const kind &k : kinds)
        for (int32_t i = 0; i < k.count; i++) {
            p.put_string(std::string("    RTsjp ((char *) (&_") + k.letter);
            p.put_integer(i);
            p.put_line("));");
        }
    for (int32_t i = 0; i < objs + maxtemp; i++) {
        p.put_string("    RTsjp ((char *) (&(_o [");
        p.put_integer(i);
        p.put_line("])));");
    }
    p.put_line(" ");
}

// Nothing is written without debug code. Otherwise the order is argument types, Void target,
// precondition, then class invariant, so the later checks can rely on a target that exists.
void i_rout::print_entry_checks() {
    printer &p = globals::printer();
    if (!p.debug_code()) return;
    bool typed = false;
    for (int32_t i = 0; i < arg_count(); i++) {
        int32_t t = (*declaration.arguments)[i];
        if (!is_object_type(t)) continue;
        // The EFsysval block is opened at the first argument that needs a check, so a routine with
        // only basic and pointer arguments gets no empty block.
        if (!typed) {
            p.put_line("    if (EFsysval)");
            p.put_line("    {");
            typed = true;
        }
        p.put_string("        RTC11_typecheck (&ECD_");
        p.put_string(globals::str_mgr().text_of(t % 8192));
        p.put_string(", _a");
        p.put_integer(i);
        p.put_string(", \"");
        p.put_qualified_name(declaration.classname, declaration.featurename);
        p.put_string("\", ");
        p.put_integer(i);
        p.put_line(");");
    }
    if (typed) p.put_line("    }");

    // Its output follows an "if" written without braces, so it must stay a single C statement.
    auto void_target_raise = [&] {
        p.put_raise(declaration.classname, declaration.featurename, "", "VOID_CALL_TARGET", "VOIDREF");
    };
    // A call on a Void target raises here, before the body runs, whether preconditions are
    // monitored or not; where Current is a basic value the check stays with the precondition.
    bool void_checked = arg_count() > 0 && is_object_type((*declaration.arguments)[0]);
    if (void_checked) {
        p.put_line("    if (_a0 == VOIDREF)");
        p.put_string("           ");
        void_target_raise();
    }
    // Set by print_precondition_routine for this same routine, so a routine without clauses of its
    // own still makes the call when it inherits some.
    if (p.empty_pre()) {
        if (!void_checked) {
            p.put_line("    if (EFpre && (_a0 == VOIDREF))");
            p.put_string("           ");
            void_target_raise();
        }
    } else {
        // The assertion routines raise EFrec while they run, so routines called from within an
        // assertion do not start checking preconditions in turn.
        p.put_line("    if (EFpre && !EFrec)");
        p.put_line("    {");
        if (!void_checked) {
            p.put_line("        if (_a0 == VOIDREF)");
            p.put_string("            ");
            void_target_raise();
        }
        p.put_string("        (void) EPR");
        p.put_feature_name(declaration.classname, declaration.featurename);
        p.put_string(" (");
        print_arguments_list();
        // Passing true lets the precondition routine raise by itself, which is why its answer is
        // discarded here; only redefining versions pass false and use the answer.
        p.put_line("true);");
        p.put_line("    }");
    }
    // The invariant check reads frame state through the RTF macros, so it is confined to routines
    // that link a frame.
    if (!p.is_external() && !is_leaf) {
        p.put_line("    if (EFclass && RTF_ic && RTF_inv && !EFrec)");
        p.put_string("        EI");
        p.put_string(globals::str_mgr().text_of(declaration.classname));
        p.put_string(" (_a0, \"");
        p.put_qualified_name(declaration.classname, declaration.featurename);
        p.put_line("\");");
        p.put_line("    REIC;");
    }
}

void i_rout::print_argument_declarations() const {
    printer &p = globals::printer();
    for (int32_t i = 0; i < arg_count(); i++) {
        p.put_ctype((*declaration.arguments)[i], true);
        p.put_string("_a");
        p.put_integer(i);
        p.put_line(";");
    }
}

void i_rout::print_arguments_list() const {
    printer &p = globals::printer();
    for (int32_t i = 0; i < arg_count(); i++) {
        p.put_string("_a");
        p.put_integer(i);
        p.put_string(", ");
    }
}

// The label stands after initialisation and entry checks, so a jump back to it pushes a new
// environment and repeats setjmp but keeps the locals' values. setjmp returns 0 at first and
// non-zero after a longjmp, which leads to the rescue part.
void i_rout::print_rescue_setup() {
    printer &p = globals::printer();
    p.put_line("start :");
    p.put_line("    _env = RTC4_push ();");
    if (!is_leaf && !p.is_external()) p.put_line("    RTF_sg;");
    if (!globals::env().optimize && !p.is_external()) p.put_line("    RTF_sr;");
    p.new_line();
    p.put_line("    if (setjmp (_env))");
    p.put_line("        goto rescue;");
    p.new_line();
}

void i_rout::print_rescue() {
    printer &p = globals::printer();
    p.new_line();
    p.put_line("rescue:");
    // The environment is popped before the clause runs, so an exception raised inside the clause
    // goes to an outer handler instead of looping back here.
    p.put_line("    RTC4_pop ();");
    if (!is_leaf && !p.is_external()) p.put_line("    RTF_restore;");
    // The flags are cleared so that, after the clause is printed, they describe it alone. If it
    // produced neither a return nor an unconditional retry, control could run off its end, and
    // RTC4_fail is written to report the failure.
    p.set_has_return(false);
    p.set_has_rescue(false);
    p.set_has_uncond_retry(false);
    p.set_inside_rescue(true);
    rescue_clause->print(4);
    p.set_inside_rescue(false);
    if (!p.has_return() && !p.has_uncond_retry()) p.put_line("    RTC4_fail ();");
}

// A routine that "edcr.h" removes as unreachable raises when it is called after all, so
// that a wrong analysis shows as a report instead of as a routine doing nothing.
void i_rout::print_removed_routine() {
    // Continues the #ifndef opened by print_body_routine under the same condition, so the two
    // tests must stay alike or the preprocessor lines no longer pair up.
    printer &p = globals::printer();
    p.put_line("#else");
    p.put_string("    ");
    p.put_raise(declaration.classname, declaration.featurename, "", "REMOVED_ROUTINE", "VOIDREF");
    p.put_line("#endif");
}

// The entry of a routine for C code, which has no frame to give: its frame is linked at
// the end of the collector's chain while the routine runs.
void i_rout::print_wrapper() {
    std::string name = globals::str_mgr().text_of(declaration.featurename);
    if (name.starts_with("_i") || name.starts_with("_p")) return;
    // Beyond interface classes, an entry is also written for the features that the run-time
    // library calls by name.
    if (!globals::class_mgr().interface_status(declaration.classname) && !is_called_by_runtime(seed()))
        return;
    printer &p = globals::printer();
    p.put_separator();
    p.put_ctype(declaration.type, true);
    p.put_prefixed_name(declaration.classname, declaration.featurename);
    p.put_string(" (");
    const std::vector<int32_t> &args = *declaration.arguments;
    if (globals::env().make_ansi) {
        for (size_t i = 0; i < args.size(); i++) {
            if (i > 0) p.put_string(", ");
            p.put_ctype(args[i], false);
            p.put_string(" _a");
            p.put_integer(static_cast<long>(i));
        }
        p.put_line(")");
    } else {
        print_argument_names(0, static_cast<int32_t>(args.size()) - 1);
        p.put_line(")");
        p.new_line();
        print_argument_declarations();
    }
    p.new_line();
    p.put_line("{");
    p.put_line("    RTF    _df;");
    // RTMM_link_frame returns the value that RTMM_cut_frames needs to take the frame off again, so
    // it is kept in _lf across the call.
    p.put_line("    RTF    *_lf = RTMM_link_frame (&_df);");
    if (has_result()) {
        p.put_string("    ");
        p.put_ctype(declaration.type, true);
        p.put_string("_res;");
        p.new_line();
    }
    p.new_line();
    // The result is held in _res because the frame must be cut after the call and before the
    // return.
    p.put_string(has_result() ? "    _res = " : "    ");
    p.put_feature_name(declaration.classname, declaration.featurename);
    p.put_string(" (&_df");
    // The leading comma fits after "&_df", the frame that becomes the routine's _cf parameter.
    print_argument_list_tail(static_cast<int32_t>(args.size()));
    p.put_line(");");
    p.put_line("    RTMM_cut_frames (_lf);");
    if (has_result()) p.put_line("    return _res;");
    p.put_line("}");
}
