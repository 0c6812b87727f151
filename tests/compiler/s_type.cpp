// Type nodes: sameness over every kind, generic substitution that gives Void for a missing
// actual, copies that leave shared nodes alone, and nodes stored and reloaded equal.
#include "s_type.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "edbase.h"
#include "mgrs.h"
#include "object_file.h"
#include "runtime_environment.h"
#include "str_mgr.h"

namespace {

// Builders of the type nodes that the parser makes, by class and formal names.
struct types {
    types() {
        static bool opened = false;
        if (!opened) {
            opened = true;
            unlink("names.db");
            mgrs::edbase().str_path = "names.db";
        }
    }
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
    static ref<s_type> bits(int dim) {
        auto b = make_type<s_b_type>(cls("bit_n"));
        b->dim = dim;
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

// A printed form that shows every stored field, so that two nodes print alike only when equal.
std::string shape(const s_type *t) {
    if (!t) return "void";
    std::string s =
            std::string(t->class_name()) + ":" + std::to_string(t->identifier) + (t->is_expanded ? "e" : "");
    if (auto g = dynamic_cast<const s_gctype *>(t)) {
        s += "[";
        for (auto &a : g->actual_generics) s += shape(a.get()) + ",";
        s += "]";
    } else if (auto b = dynamic_cast<const s_b_type *>(t)) {
        s += "/" + std::to_string(b->dim);
    } else if (auto f = dynamic_cast<const s_g_type *>(t)) {
        s += "#" + std::to_string(f->generic_index) + "->" + shape(f->constraint.get());
    } else if (auto a = dynamic_cast<const s_a_type *>(t)) {
        s += "@" + std::to_string(a->anchor);
    } else if (auto m = dynamic_cast<const s_t_type *>(t)) {
        s += "{" + std::to_string(m->count) + ":";
        for (auto &e : m->elements) s += shape(e.get()) + ",";
        s += "}>" + shape(m->target_type.get());
    }
    return s;
}

class type_nodes : public ::testing::Test, protected types {};

TEST_F(type_nodes, same_compares_every_kind_by_its_own_fields) {
    struct row {
        ref<s_type> a, b;
        bool same;
    } rows[] = {
            {nc("list"), nc("list"), true},
            {nc("list"), nc("list", true), false},
            {nc("list"), nc("array"), false},
            {nc("list"), gc("list", {}), true},  // an empty actual list is no list
            {gc("list", {}), nc("list"), true},
            {nc("list"), gc("list", {nc("any")}), false},
            {gc("list", {nc("any")}), nc("list"), false},
            {gc("list", {nc("any")}), gc("list", {nc("any")}), true},
            {gc("list", {nc("any")}), gc("list", {nc("string")}), false},
            {gc("list", {nc("any")}), gc("list", {nc("any"), nc("any")}), false},
            {gc("list", {nc("any")}), gc("list", {nc("any")}, true), false},
            {gc("list", {nc("any")}), basic("integer"), false},
            {basic("integer"), basic("integer"), true},
            {basic("integer"), basic("real"), false},
            {bits(8), bits(8), true},
            {bits(8), bits(16), false},
            {bits(-9000), bits(-9000), true},
            {bits(8), nc("bit_n"), false},
            {formal("g", 0), formal("h", 0), true},  // the position counts, not the name
            {formal("g", 0), formal("g", 1), false},
            {formal("g", 0, nc("string")), formal("g", 0), false},
            {like("a"), like("a"), true},
            {like("a"), like("b"), false},
            {like("a"), nc("any"), false},
            {pointer(), pointer(), true},
            {pointer(), nc("pointer"), false},
            {manifest({basic("integer"), nc("any")}), manifest({basic("integer"), nc("any")}), true},
            {manifest({basic("integer")}), manifest({basic("real")}), false},
            {manifest({basic("integer")}), manifest({basic("integer"), basic("integer")}), false},
            {manifest({}), manifest({}), true},
    };
    for (auto &r : rows) {
        EXPECT_EQ(r.a->same(r.b.get()), r.same) << shape(r.a.get()) << " / " << shape(r.b.get());
        EXPECT_FALSE(r.a->same(nullptr));
    }
}

TEST_F(type_nodes, same_classtype_ignores_expandedness_only) {
    EXPECT_TRUE(nc("list")->same_classtype(nc("list", true).get()));
    EXPECT_TRUE(gc("list", {nc("any")})->same_classtype(gc("list", {nc("any")}, true).get()));
    EXPECT_FALSE(gc("list", {nc("any")})->same_classtype(gc("list", {nc("string")}).get()));
    EXPECT_FALSE(gc("list", {nc("any")})->same_classtype(nc("list").get()));
    EXPECT_FALSE(nc("list")->same_classtype(gc("list", {nc("any")}).get()));
    EXPECT_TRUE(pointer()->same_classtype(pointer().get()));
    EXPECT_FALSE(nc("list")->same_classtype(nullptr));
}

TEST_F(type_nodes, substitution_replaces_formals_and_leaves_the_original_alone) {
    auto g = formal("g", 0), h = formal("h", 1);
    ref_list<s_type> actuals = {nc("string"), basic("integer")};
    struct row {
        ref<s_type> type;
        std::string expected;
    } rows[] = {
            {g, shape(actuals[0].get())},
            {h, shape(actuals[1].get())},
            {gc("hash_table", {h, g}), shape(gc("hash_table", {basic("integer"), nc("string")}).get())},
            {gc("list", {gc("list", {g})}), shape(gc("list", {gc("list", {nc("string")})}).get())},
            {nc("any"), shape(nc("any").get())},
            {bits(8), shape(bits(8).get())},
            {like("a"), shape(like("a").get())},
            {pointer(), shape(pointer().get())},
    };
    for (auto &r : rows) {
        std::string before = shape(r.type.get());
        EXPECT_EQ(shape(r.type->substitute_generics(actuals).get()), r.expected) << before;
        EXPECT_EQ(shape(r.type.get()), before);  // shared nodes are never changed
    }
    // A node without formals is its own substitution.
    auto plain = gc("list", {nc("any")});
    EXPECT_EQ(shape(plain->substitute_generics(actuals).get()), shape(plain.get()));
    auto none = gc("list", {});
    EXPECT_EQ(none->substitute_generics(actuals), none);
}

TEST_F(type_nodes, substitution_without_an_actual_for_a_formal_gives_void) {
    auto h = formal("h", 1);
    EXPECT_EQ(h->substitute_generics({}), nullptr);
    EXPECT_EQ(h->substitute_generics({nc("any")}), nullptr);
    // One missing actual deep inside a generic type makes the whole type Void.
    EXPECT_EQ(gc("list", {nc("any"), gc("list", {h})})->substitute_generics({nc("any")}), nullptr);
}

TEST_F(type_nodes, duplicate_copies_actuals_and_constraints) {
    auto inner = nc("any");
    auto list = gc("list", {inner});
    auto copy = std::static_pointer_cast<s_gctype>(list->duplicate());
    EXPECT_NE(copy, list);
    EXPECT_TRUE(copy->same(list.get()));
    copy->actual_generics[0]->set_identifier(cls("string"));
    EXPECT_EQ(inner->identifier, cls("any"));

    auto g = formal("g", 0, nc("string"));
    auto gcopy = std::static_pointer_cast<s_g_type>(g->duplicate());
    EXPECT_NE(gcopy->constraint, std::static_pointer_cast<s_g_type>(g)->constraint);
    EXPECT_TRUE(gcopy->same(g.get()));

    auto b = bits(8);
    auto bcopy = b->duplicate();
    EXPECT_NE(bcopy, b);
    EXPECT_STREQ(bcopy->class_name(), "s_b_type");
    EXPECT_TRUE(bcopy->same(b.get()));
}

TEST_F(type_nodes, set_actuals_changes_only_generic_class_types) {
    auto list = std::static_pointer_cast<s_c_type>(gc("list", {}));
    list->set_actuals({nc("any")});
    EXPECT_EQ(shape(list.get()), shape(gc("list", {nc("any")}).get()));
    auto any = std::static_pointer_cast<s_c_type>(nc("any"));
    any->set_actuals({nc("any")});
    EXPECT_EQ(shape(any.get()), shape(nc("any").get()));
}

TEST_F(type_nodes, predicates_find_formals_anchors_and_named_bit_sizes_at_any_depth) {
    struct row {
        ref<s_type> type;
        bool generic, anchored, bits;
    } rows[] = {
            {formal("g", 0), true, false, false},
            {like("a"), false, true, false},
            {bits(-9000), false, false, true},
            {bits(8), false, false, false},
            {nc("any"), false, false, false},
            {pointer(), false, false, false},
            {gc("list", {nc("any"), gc("list", {like("a")})}), false, true, false},
            {gc("list", {formal("g", 0), bits(-9000)}), true, false, true},
    };
    for (auto &r : rows) {
        EXPECT_EQ(r.type->is_generic(), r.generic) << shape(r.type.get());
        EXPECT_EQ(r.type->is_anchored(), r.anchored) << shape(r.type.get());
        EXPECT_EQ(r.type->is_bits(), r.bits) << shape(r.type.get());
    }
}

TEST_F(type_nodes, manifest_array_type_starts_with_the_shared_any_target) {
    auto t = std::static_pointer_cast<s_t_type>(manifest({basic("integer"), basic("real")}));
    EXPECT_EQ(t->identifier, cls("array"));
    EXPECT_EQ(t->count, 2);
    EXPECT_EQ(t->target_type, s_t_type::any_type());
    EXPECT_EQ(t->target_type->identifier, cls("any"));
    EXPECT_STREQ(t->target_type->class_name(), "s_type");
    auto empty = std::static_pointer_cast<s_t_type>(manifest({}));
    EXPECT_TRUE(empty->elements.empty());
}

// A record holding a list of types, as signatures and short forms hold them.
struct type_list : persistent {
    ref_list<s_type> items;
    const char *class_name() const override { return "test_type_list"; }
    void write(record_writer &w) const override {
        w.integer(static_cast<int32_t>(items.size()));
        for (auto &t : items) w.ref(t);
    }
    void read(record_reader &r) override {
        items.resize(r.checked_count(r.integer(), 4));
        for (auto &t : items) r.ref(t);
    }
};
persistent_class<type_list> type_list_registered("test_type_list", "items");

TEST_F(type_nodes, stored_nodes_reload_equal_in_a_new_process_with_sharing_kept) {
    auto shared = nc("string");
    type_list list;
    list.items = {nc("any", true),
                  basic("integer"),
                  gc("hash_table", {shared, gc("list", {formal("g", 0, shared)})}, true),
                  bits(16),
                  bits(-9000),
                  formal("h", 1),
                  like("current"),
                  pointer(),
                  manifest({basic("integer"), shared, nullptr}),
                  shared};
    const char *path = "types.db";
    unlink(path);
    pid_t child = fork();
    if (child == 0) {
        object_file f(path);
        f.put(1, list);
        f.close();
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_EQ(status, 0);

    object_file f(path);
    auto back = std::dynamic_pointer_cast<type_list>(f.item(1));
    f.close();
    ASSERT_TRUE(back);
    ASSERT_EQ(back->items.size(), list.items.size());
    for (size_t i = 0; i < list.items.size(); i++) {
        EXPECT_EQ(shape(back->items[i].get()), shape(list.items[i].get()));
        EXPECT_TRUE(back->items[i]->same(list.items[i].get())) << shape(list.items[i].get());
    }
    // The string type is one node in the reloaded graph, as it was in the stored one.
    auto table = std::static_pointer_cast<s_gctype>(back->items[2]);
    EXPECT_EQ(table->actual_generics[0], back->items.back());
    auto inner = std::static_pointer_cast<s_gctype>(table->actual_generics[1]);
    EXPECT_EQ(std::static_pointer_cast<s_g_type>(inner->actual_generics[0])->constraint, back->items.back());
}

}  // namespace
