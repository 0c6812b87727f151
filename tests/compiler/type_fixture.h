// Type nodes built as the parser makes them, by class and formal names, over a small class
// database: for the tests of the type rules and of the type manager.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <initializer_list>
#include <string>

#include "class_mgr.h"
#include "edbase.h"
#include "globals.h"
#include "messages.h"
#include "mgrs.h"
#include "runtime_environment.h"
#include "s_type.h"
#include "str_mgr.h"

struct types {
    static int cls(const char *name) { return mgrs::str_mgr().class_code(name); }
    static ref<s_type> nc(const char *name, bool expanded = false) {
        return make_type<s_nctype>(cls(name), expanded);
    }
    static ref<s_type> basic(const char *name) { return make_type<s_s_type>(cls(name)); }
    static ref<s_type> gc(const char *name, ref_list<s_type> actuals, bool expanded = false) {
        auto g = make_type<s_gctype>(cls(name), expanded);
        g->actual_generics = std::move(actuals);
        return g;
    }
    // BIT dim; a named size (dim < 0) resolved to size when size is not 0.
    static ref<s_type> bits(int dim, int size = 0) {
        auto b = make_type<s_b_type>(cls("bit_n"));
        b->dim = dim;
        b->size = size;
        return b;
    }
    static ref<s_type> formal(const char *name, int index, ref<s_type> constraint = nullptr) {
        auto g = make_type<s_g_type>(mgrs::str_mgr().string_code(name));
        g->generic_index = index;
        g->constraint = constraint ? constraint : nc("general");
        return g;
    }
    static ref<s_type> like(const char *anchor) {
        auto a = make_type<s_a_type>(0);
        a->anchor = mgrs::str_mgr().string_code(anchor);
        return a;
    }
    static ref<s_type> pointer() { return make_type<s_p_type>(cls("pointer")); }
    static ref<s_type> manifest(ref_list<s_type> elements) {
        auto t = std::make_shared<s_t_type>();
        t->make(static_cast<int>(elements.size()));
        for (size_t i = 0; i < elements.size(); i++) t->put_element(elements[i], static_cast<int>(i + 1));
        return t;
    }
};

// A fresh database per test with this hierarchy (parents after the arrow):
//   general; any -> general; none; comparable -> any; string -> comparable;
//   integer_ref -> any; integer, real, character, boolean -> any; bit_n -> any;
//   expanded point -> any; list [G] -> any; linked_list [G] -> list [G];
//   sorted_list [G -> comparable] -> linked_list [G]; hash_table [G, H] -> any; array [G] -> any;
//   _i_array and the other basic arrays -> any; _io_hash_table [H] -> hash_table [integer, H].
class type_database : public ::testing::Test, protected types {
protected:
    void SetUp() override {
        for (const char *f : {"names.db", "reasons.db", "classes.db"}) unlink(f);
        mgrs::edbase().str_path = "names.db";
        mgrs::edbase().comp_path = "reasons.db";
        mgrs::edbase().class_path = "classes.db";
        globals::messages().make();
        define("general", {});
        define("none", {});
        for (const char *c : {"any"}) define(c, {nc("general")});
        for (const char *c : {"comparable", "integer_ref", "integer", "real", "character", "boolean", "bit_n",
                              "_i_array", "_r_array", "_c_array", "_b_array"})
            define(c, {nc("any")});
        define("string", {nc("comparable")});
        define("point", {nc("any")});
        mgrs::class_mgr().set_expanded_status(cls("point"), true);
        auto g = formal("g", 0);
        define("list", {nc("any")}, {g});
        define("array", {nc("any")}, {g});
        define("linked_list", {gc("list", {g})}, {g});
        auto sg = formal("g", 0, nc("comparable"));
        define("sorted_list", {gc("linked_list", {sg})}, {sg});
        auto h = formal("h", 1);
        define("hash_table", {nc("any")}, {g, h});
        auto h0 = formal("h", 0);
        define("_io_hash_table", {gc("hash_table", {basic("integer"), h0})}, {h0});
    }
    void TearDown() override { mgrs::err_hdl().set_warnings(false); }

    // The class with its parent types and its own class type (generic when it has formals).
    static void define(const char *name, ref_list<s_type> parents, ref_list<s_type> formals = {}) {
        int code = cls(name);
        mgrs::class_mgr().enter_class(code);
        mgrs::class_mgr().set_parent_types(code, parents);
        mgrs::class_mgr().set_classtype(code, formals.empty() ? nc(name) : gc(name, formals));
    }
};
