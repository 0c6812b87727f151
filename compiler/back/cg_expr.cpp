/*
 * Turns expression records into intermediate code paired with a static type, working from the
 * operands up. translate picks the handler by record kind; bare names and qualified calls both
 * look the feature up in the symbol table, then meet again in translate_routine_call,
 * translate_attribute or translate_constant_feature. bind_feature leaves its answer in true_class
 * and true_feature, which must be read before the next binding. Translation also changes shared
 * state: the symbol table's flags and temporaries, and the calls, dependencies and declarations
 * recorded for the class.
 */
#include "cg_expr.h"

#include <memory>
#include <typeinfo>

#include "call_mgr.h"
#include "caster.h"
#include "class_mgr.h"
#include "dep_mgr.h"
#include "equality.h"
#include "err_hdl.h"
#include "fl_fdesc.h"
#include "globals.h"
#include "i_acode.h"
#include "i_cast.h"
#include "i_class.h"
#include "i_const.h"
#include "i_dcall.h"
#include "i_declf.h"
#include "i_dsvar.h"
#include "i_dvar.h"
#include "i_scall.h"
#include "i_svar.h"
#include "i_t_code.h"
#include "i_void.h"
#include "printer.h"
#include "str_mgr.h"
#include "symtab.h"
#include "testspec.h"
#include "type_mgr.h"
#include "vers_mgr.h"

::cg_expr &globals::cg_expr() {
    static ::cg_expr *object = nullptr;
    return once(object);
}

namespace {

int32_t seed_of(int32_t c, int32_t f) { return dep_mgr::seed_of(c, f); }

// Keeps the depth of nested qualified calls right whichever way a call's translation ends.
struct nested_call {
    explicit nested_call(int32_t &level) : level(level) { level++; }
    // A validity report leaves a call by exception and cg_slist goes on with the next instruction.
    // Without this step the depth would stay too high and no later call would count as level 1.
    ~nested_call() { level--; }
    int32_t &level;
};

}  // namespace

const ref<s_type> &cg_expr::pointer_type() {
    static const ref<s_type> type = make_type<s_p_type>(globals::pointer_class_code());
    return type;
}

const ref<i_code> &cg_expr::void_code() {
    static const ref<i_code> code = std::make_shared<i_void>();
    return code;
}

i_result cg_expr::translate(const s_expr &e) {
    // Address mode covers one name only, so an expression entered through here has its argument
    // counts checked again.
    take_address = false;
    // The expression records have no heirs, so their exact type tells them apart, at a
    // fraction of what a dynamic_cast costs at every node.
    const std::type_info &kind = typeid(e);
    if (kind == typeid(s_c_expr)) return translate_constant(static_cast<const s_c_expr &>(e));
    if (kind == typeid(s_d_expr)) {
        const auto &d = static_cast<const s_d_expr &>(e);
        // The two equality operators share the record of calls and must be picked out first, or
        // they would be looked up as features of the target's class.
        if (d.feature_part == globals::infix_eq_code() || d.feature_part == globals::infix_ne_code())
            return globals::equality().translate(d);
        return translate_call(d);
    }
    if (kind == typeid(s_e_expr)) return translate_names(static_cast<const s_e_expr &>(e));
    if (kind == typeid(s_i_expr)) return translate_identifier(static_cast<const s_i_expr &>(e).identifier);
    if (kind == typeid(s_p_expr)) return translate_address(static_cast<const s_p_expr &>(e));
    if (kind == typeid(s_t_expr)) return translate_manifest_array(static_cast<const s_t_expr &>(e));
    // A record of no listed kind gives neither code nor type; callers test for the missing type.
    return {};
}

i_result cg_expr::translate_constant(const s_c_expr &e) {
    return {std::make_shared<i_const>(e.value, i_type::make(e.type.get())), e.type};
}

i_result cg_expr::translate_names(const s_e_expr &) { return {}; }

// Current is coded as a variable of the class being translated, with current_place where a local
// or argument has its index.
i_result cg_expr::current_entity() const {
    const symtab &st = globals::symtab();
    return {std::make_shared<i_dvar>(st.classname, globals::current_code(), i_type::make(st.classtype.get()),
                                     symtab::current_place),
            st.classtype};
}

// ====== Unqualified names ======

i_result cg_expr::translate_identifier(int32_t n) {
    symtab &st = globals::symtab();
    st.set_qualified_call(false);
    i_result r;
    if (n == globals::current_code()) return current_entity();
    // A local is tried before an argument, and a feature only when both fail. st.last_index is
    // read right after these lookups, with no other lookup in between.
    ref<s_type> t = st.local_type(n);
    if (!t) t = st.argument_type(n);
    if (t) {
        r = {std::make_shared<i_dvar>(i_type::class_of(t.get()), n, i_type::make(t.get()), st.last_index), t};
    } else {
        int32_t c = st.classname;
        ref<fl_fdesc> fd = st.feature_of_current(n);
        if (!fd)
            globals::err_hdl().vuex_unknown_feature(globals::str_mgr().text_of(c),
                                                    globals::str_mgr().text_of(n));
        // A bare name passes no arguments, so a routine with formals is reported here unless its
        // address is being taken.
        check_argument_count(n, fd->formal_args, 0);
        // Current becomes an explicit target, so that this path can share the routine and
        // attribute code with qualified calls.
        if (fd->is_routine())
            r = translate_routine_call(c, n, *fd, current_entity(), {},
                                       globals::type_mgr().is_expanded(st.classtype.get()));
        else if (fd->is_constant())
            r = translate_constant_feature(c, n, *fd);
        else
            r = translate_attribute(c, n, *fd, current_entity(), false);
    }
    st.set_qualified_call(true);
    return r;
}

// ====== Qualified calls and operators ======

i_result cg_expr::translate_call(const s_d_expr &e) {
    nested_call nesting(rec_level);
    symtab &st = globals::symtab();
    type_mgr &types = globals::type_mgr();
    int32_t f = e.feature_part;
    // The caller's flag is kept because translating the target and the actuals overwrites it; it
    // is put back once the feature has been looked up.
    bool qualified = st.qualified_call;
    st.set_qualified_call(true);
    i_result target = translate(*e.entity_part);
    if (!target.type) globals::err_hdl().call_target_untyped();
    std::vector<i_result> actuals;
    for (const auto &a : e.actual_args) actuals.push_back(translate(*a));
    // A call on Current sees every feature of the class; any other is subject to the export rules.
    st.set_qualified_call(!is_current_entity(target.code.get()));
    ref<s_type> target_type = target.type;
    // Only the outermost call may swap the target's static type for st.crtype, and only while
    // check_cr is set. In a.b.c the call of c is at level 1 and that of b, being its target, at
    // level 2.
    if (rec_level == 1) {
        st.set_use_cr();
        if (st.crtype && st.check_cr) target_type = st.crtype;
    }
    int32_t c = i_type::class_of(target_type.get());
    bool expanded = types.is_expanded(target_type.get());
    // The lookup follows the actuals because they may contain calls with lookups of their own,
    // while translate_routine_call reads the anchors in the symbol table as those of this call.
    ref<fl_fdesc> fd = st.feature_of_class(c, f, target_type);
    st.set_qualified_call(qualified);
    check_argument_count(f, fd->formal_args, static_cast<int32_t>(actuals.size()));
    // Asking a string constant for its external form needs no call: the constant node itself is
    // marked and retyped as POINTER. A string that is not a constant goes on to the ordinary call.
    if (c == globals::string_class_code() && f == globals::to_external_code())
        if (auto constant = std::dynamic_pointer_cast<i_const>(target.code)) {
            constant->set_elsp();
            return {constant, pointer_type()};
        }
    if (fd->is_routine()) return translate_routine_call(c, f, *fd, target, std::move(actuals), expanded);
    // A basic value's one attribute ("item") is the value itself.
    if (fd->is_attribute() && types.is_basic(target_type.get())) return {target.code, fd->type};
    if (fd->is_attribute()) return translate_attribute(c, f, *fd, target, expanded);
    return translate_constant_feature(c, f, *fd);
}

i_result cg_expr::translate_routine_call(int32_t c, int32_t f, const fl_fdesc &fd, const i_result &target,
                                         std::vector<i_result> actuals, bool expanded) {
    symtab &st = globals::symtab();
    caster &cast = globals::caster();
    type_mgr &types = globals::type_mgr();
    err_hdl &errors = globals::err_hdl();
    i_class &cls = globals::i_class();
    // The C types of the target and then of the formals. The actuals' types do not count here,
    // because this list becomes the selector's signature or the C declaration further down.
    std::vector<int32_t> argument_types{i_type::make(target.type.get()).ctype};
    for (const auto &formal : fd.formal_args)
        argument_types.push_back(i_type::make(formal->type.get()).ctype);
    auto count = static_cast<int32_t>(actuals.size());
    bool builtin = globals::testspec().is_builtin_operator(c, f, count);
    std::vector<ref<i_code>> arguments{target.code};
    if (cast.needs_cast(target)) st.new_temp();
    // Both sizes bound the loop because an address expression arrives with formals but no actuals,
    // and then only the target is passed.
    for (size_t i = 0; i < actuals.size() && i < fd.formal_args.size(); i++) {
        i_result a = actuals[i];
        if (!a.type) errors.vuar2_wrong_argument_type(globals::str_mgr().text_of(f), static_cast<int>(i + 1));
        const ref<s_type> &formal = fd.formal_args[i]->type;
        // Operands of a built-in operator are passed as they are; other actuals are first cast to
        // the formal's type.
        if (!builtin) a = cast.cast(a.type, formal, a, true);
        // The temporary is reserved for the value as it is passed, a boxed one included.
        if (cast.needs_cast(a)) st.new_temp();
        arguments.push_back(a.code);
    }
    // A separate pass, since an anchored formal may depend on an actual further right. If
    // anchor_index[0] is 1, the first actual must conform to the type of the second one; with -1,
    // or an index past the actuals, the formal's own type counts. The types compared are those
    // before casting.
    for (size_t i = 0; i < actuals.size() && i < fd.formal_args.size(); i++) {
        int32_t k = i < st.anchor_index.size() ? st.anchor_index[i] : -1;
        const s_type *expected = k >= 0 && static_cast<size_t>(k) < actuals.size()
                ? actuals[k].type.get()
                : fd.formal_args[i]->type.get();
        if (!types.conforms(actuals[i].type.get(), expected))
            errors.vuar2_wrong_argument_type(globals::str_mgr().text_of(f), static_cast<int>(i + 1));
    }
    ref<s_type> result = fd.type;
    // A result anchored to an argument takes that actual's static type, so the caller sees the
    // type it passed in and not the declared one.
    if (st.result_anchor >= 0 && static_cast<size_t>(st.result_anchor) < actuals.size())
        result = actuals[st.result_anchor].type;

    i_type rtype = i_type::make(result.get());
    // The quotient of two INTEGERs is computed in the type the library gives it.
    if (builtin && c == globals::integer_class_code() && f == globals::infix_slash_code() &&
        rtype.class_code() == globals::real_class_code())
        arguments[0] = std::make_shared<i_cast>(i_type(c), rtype, false, target.code);

    // The flag lets bind_feature pick the version for an expanded target even when several exist.
    // It is cleared at once, or later bindings would take a fixed version too.
    type_is_known = expanded;
    bool dynamic = bind_feature(c, f);
    type_is_known = false;
    int32_t bc = true_class, bf = true_feature;
    globals::vers_mgr().set_selection_type(seed_of(bc, bf), result);
    // An expanded target has a known exact type and needs no dynamic binding, but a deferred
    // version has no body to call directly and stays dynamic.
    dynamic = (dynamic && !expanded) || globals::class_mgr().is_deferred_feature(bc, bf);
    if (dynamic) {
        auto call = std::make_shared<i_scall>(target.code, bc, bf, arguments, rtype);
        cls.add_funct_sel(*call, argument_types);
        st.set_not_leaf();
        globals::call_mgr().add_selection(bc, bf);
        globals::dep_mgr().add_rout_dep(bc, bf, true);
        st.new_temp();
        return {call, result};
    }
    auto call = std::make_shared<i_dcall>(bc, bf, arguments, rtype);
    // simplify may hand back another node in place of the call, such as a C operator. Then no
    // routine is called, so no call or dependency is recorded, no function is declared and the
    // routine may still count as a leaf.
    ref<i_code> code = call->simplify(arguments[0]);
    bool replaced = code != call;
    // A C operator takes and gives basic values: a basic class whose text declares the operator
    // otherwise cannot be compiled so.
    if (replaced && types.is_basic(target.type.get())) {
        bool basic = result && types.is_basic(result.get());
        for (const auto &a : actuals) basic = basic && types.is_basic(a.type.get());
        if (!basic)
            errors.builtin_operator_signature(globals::str_mgr().text_of(c), globals::str_mgr().text_of(f));
    }
    if (!replaced) {
        st.set_not_leaf();
        globals::call_mgr().add_call(bc, bf);
        globals::dep_mgr().add_rout_dep(bc, bf, false);
    }
    // The Void feature yields the shared node and returns before a C function would be declared
    // for it.
    if (bc == globals::general_class_code() && bf == globals::void_code()) return {void_code(), result};
    if (!replaced) {
        i_declf d(bc, bf, rtype.ctype);
        for (int32_t t : argument_types) d.add_argument(t);
        // The class compared is that of the version, not of the target: a routine inherited
        // unchanged from an ancestor is declared as external.
        if (bc == st.classname)
            cls.add_publ_funct(d);
        else
            cls.add_ext_funct(d);
    }
    return {code, result};
}

i_result cg_expr::translate_attribute(int32_t c, int32_t f, const fl_fdesc &fd, const i_result &target,
                                      bool expanded) {
    i_type t = i_type::make(fd.type.get());
    int32_t seed = seed_of(c, f);
    // The field is reached directly for an expanded target or when update_attribute allows it, and
    // the class's include is then added. Otherwise access goes through a recorded selector. For an
    // expanded target update_attribute is not called at all.
    if (expanded || globals::vers_mgr().update_attribute(seed)) {
        globals::dep_mgr().add_attr_dep(c, false);
        globals::i_class().add_include(c);
        return {std::make_shared<i_dsvar>(target.code, c, f, t), fd.type};
    }
    globals::vers_mgr().set_selection_type(seed, fd.type);
    auto attribute = std::make_shared<i_svar>(target.code, c, f, t);
    globals::i_class().add_var_sel(*attribute);
    globals::dep_mgr().add_attr_dep(c, true);
    globals::call_mgr().add_selection(c, f);
    return {attribute, fd.type};
}

i_result cg_expr::translate_constant_feature(int32_t c, int32_t f, const fl_fdesc &fd) {
    // The value itself replaces the call in the code, so the use of the constant has to be
    // recorded separately as a dependency.
    globals::dep_mgr().add_const_dep(c, f);
    return {std::make_shared<i_const>(globals::class_mgr().value_of(c, f), i_type::make(fd.type.get())),
            fd.type};
}

int32_t cg_expr::check_argument_count(int32_t f, const ref_list<s_entity> &formals, int32_t actuals) {
    auto m = static_cast<int32_t>(formals.size());
    // An address names a routine without arguments: with 2 formals and 0 actuals this returns 2
    // and reports nothing.
    if (take_address) return m;
    err_hdl &errors = globals::err_hdl();
    if (m > actuals) errors.vuar1_too_few_arguments(globals::str_mgr().text_of(f), m, actuals);
    if (m < actuals) errors.vuar1_too_many_arguments(globals::str_mgr().text_of(f), m, actuals);
    return actuals;
}

bool cg_expr::bind_feature(int32_t c, int32_t f) {
    bool dynamic = false;
    int32_t seed = seed_of(c, f);
    // An inline class skips the versions database, and its seed is used as given.
    if (!globals::testspec().is_inline_class(c)) {
        vers_mgr &versions = globals::vers_mgr();
        bool unique = versions.update_routine(seed);
        dynamic = !unique;
        // With several versions and an unknown target type the seed stays as it is, so a dynamic
        // call keeps the static class and feature. Otherwise it is replaced by the version that
        // will run.
        if (unique || type_is_known) seed = versions.app_version_of(seed);
    }
    // The remainder is the class and the quotient the feature: 24581 is 3 * 8192 + 5, which gives
    // class 5 and feature 3.
    true_class = seed % 8192;
    true_feature = seed / 8192;
    if (printer::is_array_class(c) || printer::is_area_class(c)) globals::i_class().add_include(c);
    if (printer::is_array_class(true_class)) globals::i_class().add_include(true_class);
    return dynamic;
}

// ====== Addresses and manifest arrays ======

i_result cg_expr::translate_address(const s_p_expr &e) {
    int32_t f = e.identifier;
    ref<fl_fdesc> fd = globals::symtab().feature_of_current(f);
    // A constant is compiled to its value and has no address; an unknown name ends in the same
    // report.
    if (!fd || fd->is_constant()) globals::err_hdl().vzaa_address_of_local(globals::str_mgr().text_of(f));
    // translate would clear this flag, hence the direct call of translate_identifier. If that call
    // ends in a report, cg_slist puts the flag back.
    take_address = true;
    i_result r = translate_identifier(f);
    take_address = false;
    // The kind of node tells what was found: i_dsvar and i_svar are attributes, i_dcall and
    // i_scall routines, the second of each pair selected dynamically. A local or argument of the
    // same name hides the feature and gives an i_dvar, which ends in the report.
    ref<i_code> code;
    if (auto a = std::dynamic_pointer_cast<i_dsvar>(r.code))
        code = std::make_shared<i_acode>(a->classname, a->featurename, true, false);
    else if (auto s = std::dynamic_pointer_cast<i_svar>(r.code))
        code = std::make_shared<i_acode>(s->classname, s->featurename, true, true);
    else if (auto d = std::dynamic_pointer_cast<i_dcall>(r.code))
        code = std::make_shared<i_acode>(d->classname, d->featurename, false, false);
    else if (auto c = std::dynamic_pointer_cast<i_scall>(r.code))
        code = std::make_shared<i_acode>(c->classname, c->featurename, false, true);
    else
        globals::err_hdl().vzaa_address_of_local(globals::str_mgr().text_of(f));
    return {code, pointer_type()};
}

i_result cg_expr::translate_manifest_array(const s_t_expr &e) {
    symtab &st = globals::symtab();
    st.new_temp();
    st.set_not_leaf();
    auto n = static_cast<int32_t>(e.values.size());
    auto code = std::make_shared<i_t_code>(n);
    // The static type keeps an entry for each element instead of one common element type.
    auto type = std::make_shared<s_t_type>();
    type->make(n);
    // Places count from 1 and the vector from 0, so of three values values[2] goes to place 3. An
    // empty array skips the loop.
    for (int32_t i = 1; i <= n; i++) {
        i_result r = translate(*e.values[i - 1]);
        code->put(r.code, r.type, i);
        type->put_element(r.type, i);
    }
    code->set_tuple_type(type);
    return {code, type};
}
