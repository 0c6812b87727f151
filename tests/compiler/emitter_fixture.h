// A small system of classes in the form pass 3 holds them once their routines are
// translated: the class database entries, the attributes of the flat forms and the
// routines as node trees built by hand. Each class is then printed as its "C<n>.c"
// and "H<n>.h" in the directory "out".
//
//   coord    expanded; x, y: INTEGER; creation make: x := 7
//   counter  interface status; creation make; attributes of every kind;
//            increment (n) require positive: n > 0; value: INTEGER ensure Result >= 0;
//            shared: counter, once; attempt: INTEGER with a rescue that retries;
//            flaky (n) external "C" alias "flaky_c"; fresh_value: INTEGER, which holds
//            a new counter in a local while any.collect runs
//   shape    deferred; area: REAL deferred, ensure Result >= 0
//   special  inherits counter; a BIT 12 attribute; increment redefined with
//            require else n = 0 and ensure then count > 0
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "class_mgr.h"
#include "h_code.h"
#include "i_assert.h"
#include "i_assign.h"
#include "i_bin_op.h"
#include "i_class.h"
#include "i_const.h"
#include "i_create.h"
#include "i_dcall.h"
#include "i_dsvar.h"
#include "i_estmnt.h"
#include "i_retry.h"
#include "i_return.h"
#include "i_rout.h"
#include "i_xcall.h"
#include "lstrings.h"
#include "node_fixture.h"
#include "s_class.h"
#include "symtab.h"

// Sets up class relations, builds node trees for four classes and prints them as C, so that tests
// can examine or compile the result. SetUp enters parents and statuses in the class manager; each
// build function then calls start, adds attributes to an h_code and registers routines with the
// global i_class. print_class runs one build and prints it, and print_system does so for all four
// and then writes the strings. Since i_class and symtab hold one class at a time, a class must be
// printed before the next one is started.
class emitter_test : public node_test {
protected:
    // These codes are taken when the fixture is constructed, before SetUp runs. They also give the
    // numbers in the file names.
    int32_t coord = cls("coord"), counter = cls("counter"), shape = cls("shape"), special = cls("special");
    int32_t integer_code = globals::integer_class_code(), real_code = globals::real_class_code();

    void SetUp() override {
        // The base fixture is set up first, and the environment and class entries are then changed
        // on top of it.
        node_test::SetUp();
        globals::env().cluster_name = "out";
        std::filesystem::create_directories("out");
        class_mgr &classes = globals::class_mgr();
        int32_t any = globals::any_class_code();
        for (int32_t c : {coord, counter, shape}) classes.add_parent(c, any);
        // special gets no direct link to any; it reaches it through counter.
        classes.add_parent(special, counter);
        classes.set_expanded_status(coord, true);
        classes.set_deferred_status(shape, true);
        classes.set_interface_status(counter, true);
        // shape is deferred and therefore gets no creation procedure.
        for (int32_t c : {coord, counter, special}) classes.set_creation_procs(c, {creation_clause("make")});
    }

    static ref<s_crlist> creation_clause(const char *feature) {
        auto clause = std::make_shared<s_crlist>();
        clause->features.push_back(name(feature));
        return clause;
    }

    // ====== Nodes ======
    ref<i_dsvar> attribute(int32_t c, const char *n, i_type t) {
        // The attribute is always read from Current, so the class passed here must be the one
        // whose routine uses the node.
        return std::make_shared<i_dsvar>(current(c), c, name(n), t);
    }
    ref<i_code> num(const char *text) { return std::make_shared<i_const>(name(text), integer()); }
    // level is the operator's binding strength: callers pass 13 for plus, 11 for < and <=, and 10
    // for !=, the order in which C binds them. The type defaults to BOOLEAN, so arithmetic has to
    // pass its own.
    ref<i_code> binary(int32_t code, ref<i_code> a, ref<i_code> b, int level, i_type t = boolean()) {
        return std::make_shared<i_bin_op>(code, std::move(a), std::move(b), t, level);
    }
    static ref<i_code> assign(ref<i_var> target, ref<i_code> source) {
        return std::make_shared<i_assign>(std::move(target), std::move(source), false, false);
    }
    // Statements get line numbers from 10 upwards, but a return gets 0 and uses up no number.
    // Three statements and a return are thus numbered 10, 11, 12, 0.
    static ref<i_clist> compound(std::vector<ref<i_code>> statements) {
        auto k = std::make_shared<i_clist>();
        int line = 10;
        for (auto &st : statements)
            k->add_statement(st, dynamic_cast<const i_return *>(st.get()) ? 0 : line++);
        return k;
    }
    // The expression is the violated condition, the opposite of what the class text says: n > 0 is
    // passed as n <= 0. A null tag is stored as 0.
    ref<i_assert> clause(const char *tag, ref<i_code> violated) {
        return std::make_shared<i_assert>(std::move(violated), tag ? name(tag) : 0, 5);
    }

    // A routine of class c: its declaration (Current and the argument types), registered
    // among the class's own functions unless deferred.
    std::shared_ptr<i_rout> routine(int32_t c, const char *n, int32_t result, std::vector<int32_t> arguments,
                                    bool deferred = false) {
        auto r = std::make_shared<i_rout>();
        r->declaration = i_declf(c, name(n), result);
        // Current comes first in every declaration, so the first declared argument is the second
        // parameter.
        r->declaration.add_argument(c);
        for (int32_t a : arguments) r->declaration.add_argument(a);
        r->is_leaf = false;
        r->deferred_rout = deferred;
        // A deferred routine is not declared as a function of the class but still joins the
        // routine list, so its assertions are kept.
        if (!deferred) globals::i_class().add_publ_funct(r->declaration);
        // The list shares the node with the caller, so the body and assertions filled in after
        // this call are what gets printed. The entry goes to whichever class was started last.
        globals::i_class().routines.push_back(r);
        return r;
    }

    // An external procedure of class c on the "C" function c_name, with the argument types.
    void external_procedure(int32_t c, const char *n, const char *c_name,
                            const std::vector<int32_t> &arguments) {
        // The Eiffel routine gets an ordinary declaration of its own; its body is just the call of
        // the C function.
        auto r = routine(c, n, 0, arguments);
        i_declf c_function(0, name(c_name), 0);
        c_function.add_argument(c);
        for (int32_t a : arguments) c_function.add_argument(a);
        globals::i_class().add_ext_funct(c_function);
        // The mark looks the function up by name among the external ones, so it must follow
        // add_ext_funct.
        globals::i_class().mark_c_routine(name(c_name));
        // The count leaves out Current: flaky passes 1 here, although both of its declarations
        // hold two arguments.
        r->body = compound({std::make_shared<i_xcall>(
                name(c_name), name("C"), static_cast<int32_t>(arguments.size()), true, nullptr)});
    }

    // ====== Classes ======
    void start(int32_t c, h_code &h) {
        // The class state is made first and then filled. i_class, symtab and the h_code must all
        // be given the same class, as later calls take it from there.
        globals::i_class().make(c);
        globals::i_class().classname = c;
        globals::i_class().add_include(c);
        globals::symtab().classname = c;
        h.make(c);
    }

    void build_coord(h_code &h) {
        start(coord, h);
        h.add_attribute(name("y"), make_type<s_s_type>(integer_code));
        h.add_attribute(name("x"), make_type<s_s_type>(integer_code));
        auto make = routine(coord, "make", 0, {});
        // The constant 7 lets a test see that the creation procedure of the expanded class has
        // run.
        make->body = compound(
                {assign(attribute(coord, "x", integer()), num("7")), std::make_shared<i_return>(nullptr)});
    }

    void build_counter(h_code &h) {
        start(counter, h);
        i_type self(counter);
        h.add_attribute(name("ratio"), make_type<s_s_type>(real_code));
        h.add_attribute(name("count"), make_type<s_s_type>(integer_code));
        // origin has the same kind of type node as next; that coord is expanded is known only from
        // the status set in SetUp.
        h.add_attribute(name("origin"), make_type<s_nctype>(coord));
        h.add_attribute(name("next"), make_type<s_nctype>(counter));
        h.add_attribute(name("label"), make_type<s_nctype>(globals::string_class_code()));
        h.add_attribute(name("place"), make_type<s_p_type>(globals::pointer_class_code()));
        h.add_attribute(name("done"), make_type<s_s_type>(globals::boolean_class_code()));

        // A lambda, so that each use in a tree gets a node of its own. The argument n, by
        // contrast, is one node shared by the precondition and the body.
        auto count = [&] { return attribute(counter, "count", integer()); };
        auto n = entity("n", integer(), symtab::argument_place(0));
        auto make = routine(counter, "make", 0, {});
        make->body = compound({assign(count(), num("0")), std::make_shared<i_return>(nullptr)});

        auto increment = routine(counter, "increment", 0, {integer_code});
        // Require n > 0, stored as its violation n <= 0.
        increment->precondition = {clause("positive", binary(globals::c_le_code(), n, num("0"), 11))};
        increment->body =
                compound({assign(count(), binary(globals::c_plus_code(), count(), n, 13, integer())),
                          std::make_shared<i_return>(nullptr)});

        auto result_i = entity("Result", integer(), symtab::integer_kind);
        auto value = routine(counter, "value", integer_code, {});
        // Result counts as an integer local, so the routine needs one although it declares none.
        value->ints = 1;
        value->postcondition = {clause(nullptr, binary(globals::c_lt_code(), result_i, num("0"), 11))};
        value->body = compound({assign(result_i, count()), std::make_shared<i_return>(result_i)});

        auto shared = routine(counter, "shared", counter, {});
        // The slot must be taken before once_count is read, because taking it raises the count.
        // The slot is numbered within its kind, the flag index over all once routines of the
        // class.
        shared->once_index = globals::i_class().new_once_slot(counter);
        shared->bool_index = globals::i_class().once_count;
        // The negative place tells a once result from a local: slot 5 becomes place -5.
        auto once_result =
                std::make_shared<i_dvar>(counter, globals::result_code(), self, -shared->once_index);
        shared->body =
                compound({assign(once_result, current(counter)), std::make_shared<i_return>(once_result)});

        external_procedure(counter, "flaky", "flaky_c", {integer_code});

        // Places of one kind are 16 apart, so this is the second integer local after Result, which
        // is why ints is 2 below.
        auto tries = entity("tries", integer(), 16 + symtab::integer_kind);
        auto attempt = routine(counter, "attempt", integer_code, {});
        attempt->ints = 2;
        // The body never resets tries, so it rises by one with each pass. If flaky fails on the
        // first pass and not on the second, Result is one higher than it would have been without
        // the failure.
        attempt->body =
                compound({assign(tries, binary(globals::c_plus_code(), tries, num("1"), 13, integer())),
                          std::make_shared<i_estmnt>(std::make_shared<i_dcall>(
                                  counter, name("flaky"), std::vector<ref<i_code>>{current(counter), tries},
                                  i_type())),
                          assign(result_i, tries), std::make_shared<i_return>(result_i)});
        // The retry comes first and starts the body again, so the return after it only closes the
        // clause.
        attempt->rescue_clause =
                compound({std::make_shared<i_retry>(), std::make_shared<i_return>(result_i)});

        // An object held by a local alone while any.collect, written by hand, collects.
        int32_t any = globals::any_class_code();
        // collect is written by hand and has no routine record here, so it is declared as an
        // external function for the call in fresh_value.
        i_declf collect(any, name("collect"), 0);
        collect.add_argument(any);
        globals::i_class().add_ext_funct(collect);
        // This local is the only reference to the new object, which is neither stored in an
        // attribute nor passed to collect.
        auto held = std::make_shared<i_dvar>(counter, name("held"), self, symtab::object_kind);
        auto fresh = routine(counter, "fresh_value", integer_code, {});
        fresh->ints = 1;
        // The object local has to be counted apart from the integer ones.
        fresh->objs = 1;
        // Calls go to counter and have no result type unless one is given; value passes INTEGER
        // because its result is assigned.
        auto call = [&](const char *f, std::vector<ref<i_code>> args, i_type t = i_type()) {
            return std::make_shared<i_dcall>(counter, name(f), std::move(args), t);
        };
        auto statement = [&](const char *f, std::vector<ref<i_code>> args) {
            return std::make_shared<i_estmnt>(call(f, std::move(args)));
        };
        // The order matters: make sets count to 0 and increment adds 5 before the collection, and
        // value reads count only after it. The result is 5 only if the object held by the local
        // survived.
        fresh->body = compound(
                {std::make_shared<i_create>(held, counter, call("make", {held})),
                 statement("increment", {held, num("5")}),
                 std::make_shared<i_estmnt>(std::make_shared<i_dcall>(
                         any, name("collect"), std::vector<ref<i_code>>{current(counter)}, i_type())),
                 assign(result_i, call("value", {held}, integer())), std::make_shared<i_return>(result_i)});
    }

    void build_shape(h_code &h) {
        start(shape, h);
        // Only the declaration and the postcondition exist; no body is set for a deferred routine.
        auto area = routine(shape, "area", real_code, {}, true);
        // Result >= 0 is stored as its violation Result < 0, with a REAL compared to an INTEGER
        // constant.
        area->postcondition = {clause(
                "not_negative", binary(globals::c_lt_code(), entity("Result", real(), 4), num("0"), 11))};
    }

    void build_special(h_code &h) {
        start(special, h);
        // The type is kept in a variable because its size, 12 bits, is set after it has been made.
        auto bits = make_type<s_b_type>(globals::bit_n_class_code());
        bits->dim = 12;
        h.add_attribute(name("mask"), bits);
        // The seven attributes inherited from counter are added again, because this h_code starts
        // empty and holds the flat form of the heir.
        h.add_attribute(name("count"), make_type<s_s_type>(integer_code));
        h.add_attribute(name("done"), make_type<s_s_type>(globals::boolean_class_code()));
        h.add_attribute(name("label"), make_type<s_nctype>(globals::string_class_code()));
        h.add_attribute(name("next"), make_type<s_nctype>(counter));
        h.add_attribute(name("origin"), make_type<s_nctype>(coord));
        h.add_attribute(name("place"), make_type<s_p_type>(globals::pointer_class_code()));
        h.add_attribute(name("ratio"), make_type<s_s_type>(real_code));
        // The attribute is built for special, not counter, to match the class whose routine uses
        // it.
        auto count = [&] { return attribute(special, "count", integer()); };
        auto n = entity("n", integer(), symtab::argument_place(0));
        auto increment = routine(special, "increment", 0, {integer_code});
        // Marks the assertions below as additions to the inherited ones; only the new clauses are
        // given here, not counter's n > 0.
        increment->require_else = increment->ensure_then = true;
        // Name and class are packed into one number, which works because class codes stay below
        // 8192. With name code 8300 and class code 20 it is 8300 * 8192 + 20 = 67993620.
        increment->redefinitions = {name("increment") * 8192 + counter};
        // Require else n = 0, stored as n != 0. A call with 0 breaks counter's clause but meets
        // this one.
        increment->precondition = {clause(nullptr, binary(globals::c_ne_code(), n, num("0"), 10))};
        // Ensure then count > 0, stored as count <= 0.
        increment->postcondition = {clause("counted", binary(globals::c_le_code(), count(), num("0"), 11))};
        increment->body =
                compound({assign(count(), binary(globals::c_plus_code(), count(), n, 13, integer())),
                          std::make_shared<i_return>(nullptr)});
    }

    // Builds and prints the class; the name of its C file.
    std::string print_class(void (emitter_test::*build)(h_code &)) {
        // Each class gets a new h_code, so no attributes carry over from the class printed before.
        h_code h;
        (this->*build)(h);
        // The headers and the C file are printed from the same h_code, so both describe the same
        // attributes.
        h.write_header_files();
        globals::i_class().print_c_file(h);
        return "out/C" + std::to_string(globals::i_class().classname) + ".c";
    }

    // Every class of the system printed; the C files.
    std::vector<std::string> print_system() {
        std::vector<std::string> files;
        // Each class is built and printed in one step, because the next build replaces the state
        // in i_class.
        for (auto build : {&emitter_test::build_coord, &emitter_test::build_counter,
                           &emitter_test::build_shape, &emitter_test::build_special})
            files.push_back(print_class(build));
        // The strings are written once, after the last class; the files written here are not in
        // the returned list.
        globals::lstrings().write_files("out");
        return files;
    }
};
