// Type nodes: sameness and conformance over every kind, generic substitution that gives Void
// for a missing actual, copies that leave shared nodes alone, the type texts of messages, and
// nodes stored and reloaded equal.
#include "s_type.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "err_hdl.h"
#include "flags.h"
#include "object_file.h"
#include "type_fixture.h"

namespace {

// A printed form that shows every stored field, so that two nodes print alike only when equal.
std::string shape(const s_type *t) {
    // Void has a text of its own, so a missing constraint, a null element or a failed substitution
    // can be printed and compared like a node.
    if (!t) return "void";
    std::string s =
            std::string(t->class_name()) + ":" + std::to_string(t->identifier) + (t->is_expanded ? "e" : "");
    // Kinds without a branch here, such as plain class types and POINTER, are told apart by the
    // class name and identifier already in the text. The actuals, constraint, elements and target
    // are printed by recursion, so a difference at any depth shows.
    if (auto g = dynamic_cast<const s_gctype *>(t)) {
        s += "[";
        for (auto &a : g->actual_generics) s += shape(a.get()) + ",";
        s += "]";
    } else if (auto b = dynamic_cast<const s_b_type *>(t)) {
        s += "/" + std::to_string(b->dim) + ":" + std::to_string(b->size);
    } else if (auto f = dynamic_cast<const s_g_type *>(t)) {
        s += "#" + std::to_string(f->generic_index) + "->" + shape(f->constraint.get());
    } else if (auto a = dynamic_cast<const s_a_type *>(t)) {
        s += "@" + std::to_string(a->anchor);
    } else if (auto m = dynamic_cast<const s_t_type *>(t)) {
        s += "{" + std::to_string(m->count) + ":";
        for (auto &e : m->elements) s += shape(e.get()) + ",";
        // The target is part of the text, so a manifest array prints differently after a
        // successful conforms() has recorded a new one.
        s += "}>" + shape(m->target_type.get());
    }
    return s;
}

using type_nodes = type_database;

// Sameness is stricter than equal meaning. A BIT type with a named size compares both the constant
// and its value, so bits(-9000, 32) is not bits(32) although both are 32 wide. A formal compares
// its position and its constraint, and ignores its name.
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
            {bits(-9000, 32), bits(-9000, 32), true},
            {bits(-9000, 32), bits(-9000, 16), false},  // the constant's value changed
            {bits(-9000, 32), bits(32), false},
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
    // The call is made one way, from a to b, so pairs whose order could matter, such as a plain
    // `list` against one with an empty actual list, stand in the table twice. Void is a legal
    // argument and is the same as nothing.
    for (auto &r : rows) {
        EXPECT_EQ(r.a->same(r.b.get()), r.same) << shape(r.a.get()) << " / " << shape(r.b.get());
        EXPECT_FALSE(r.a->same(nullptr));
    }
}

// The flag is ignored on the outer type, while the actuals must still match: list [any] and list
// [string] stay different. A generic type also differs from the plain class type of the same
// class, in both directions.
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
    // A formal picks its actual by generic_index, not by where it appears. With string at 0 and
    // integer at 1, hash_table [h, g] becomes hash_table [integer, string].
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
        // The text is taken before the call because the same node may hang in several types; a
        // substitution that wrote into it would change them all.
        std::string before = shape(r.type.get());
        EXPECT_EQ(shape(r.type->substitute_generics(actuals).get()), r.expected) << before;
        EXPECT_EQ(shape(r.type.get()), before);  // shared nodes are never changed
    }
    // A node without formals is its own substitution.
    auto plain = gc("list", {nc("any")});
    EXPECT_EQ(shape(plain->substitute_generics(actuals).get()), shape(plain.get()));
    auto none = gc("list", {});
    // This compares pointers, not texts: a generic type with an empty actual list returns itself
    // and makes no copy.
    EXPECT_EQ(none->substitute_generics(actuals), none);
}

TEST_F(type_nodes, substitution_without_an_actual_for_a_formal_gives_void) {
    auto h = formal("h", 1);
    EXPECT_EQ(h->substitute_generics({}), nullptr);
    // Position 1 needs at least two actuals, so lists of none and of one both fail. Callers must
    // test the result before using it.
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
    // Renaming the copy's actual is the proof of depth: had duplicate() shared the actuals,
    // `inner` would now be a string as well.
    copy->actual_generics[0]->set_identifier(cls("string"));
    EXPECT_EQ(inner->identifier, cls("any"));

    auto g = formal("g", 0, nc("string"));
    auto gcopy = std::static_pointer_cast<s_g_type>(g->duplicate());
    // The constraint must be another node, and the sameness check after it shows that the new node
    // still has equal contents.
    EXPECT_NE(gcopy->constraint, std::static_pointer_cast<s_g_type>(g)->constraint);
    EXPECT_TRUE(gcopy->same(g.get()));

    auto b = bits(8);
    auto bcopy = b->duplicate();
    EXPECT_NE(bcopy, b);
    // The result comes back as the base type, so the class name is checked: a copy made as a plain
    // base node would lose the size fields.
    EXPECT_STREQ(bcopy->class_name(), "s_b_type");
    EXPECT_TRUE(bcopy->same(b.get()));
}

TEST_F(type_nodes, set_actuals_changes_only_generic_class_types) {
    auto list = std::static_pointer_cast<s_c_type>(gc("list", {}));
    // The call goes through s_c_type for both nodes and is settled by the node's real kind. The
    // generic type takes the list; the plain class type further down ignores it without an error,
    // so a caller gets no sign that nothing was stored.
    list->set_actuals({nc("any")});
    EXPECT_EQ(shape(list.get()), shape(gc("list", {nc("any")}).get()));
    auto any = std::static_pointer_cast<s_c_type>(nc("any"));
    any->set_actuals({nc("any")});
    EXPECT_EQ(shape(any.get()), shape(nc("any").get()));
}

// is_bits() asks for a size given by a named constant, not for a BIT type in general: bits(-9000)
// answers true and bits(8) false. The three answers are independent, so list [g, BIT of a named
// size] is both generic and bits.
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
    // Pointer equality: a new manifest type refers to the one node that any_type() returns and
    // does not own a copy. Code that wants another target must replace the pointer, since a change
    // inside the node would reach its other holders.
    EXPECT_EQ(t->target_type, s_t_type::any_type());
    EXPECT_EQ(t->target_type->identifier, cls("any"));
    EXPECT_STREQ(t->target_type->class_name(), "s_type");
    auto empty = std::static_pointer_cast<s_t_type>(manifest({}));
    EXPECT_TRUE(empty->elements.empty());
}

// The letters run from a leading underscore to the next underscore or to the end of the name, so
// "_io_hash_table" gives "io" and "_x" gives "x". Without the leading underscore the answer is
// empty, even when the name has an underscore further on.
TEST_F(type_nodes, generic_codes_are_the_letters_of_an_expansion_name) {
    EXPECT_EQ(nc("_io_hash_table")->generic_codes(), "io");
    EXPECT_EQ(nc("_i_array")->generic_codes(), "i");
    EXPECT_EQ(nc("_x")->generic_codes(), "x");
    EXPECT_EQ(nc("hash_table")->generic_codes(), "");
    EXPECT_EQ(like("a")->generic_codes(), "");  // no name at all
}

TEST_F(type_nodes, conformance_over_every_kind_of_type) {
    // The formal g has no constraint and c is bound to comparable. As a target, c therefore
    // accepts string and refuses any; as a source, it conforms to whatever comparable conforms to.
    auto g = formal("g", 0), c = formal("c", 1, nc("comparable"));
    // Generic sources climb to a parent with their actuals put in: linked_list [string] becomes
    // list [string], and string then conforms to any. An expansion name is first spelled out, so
    // _io_hash_table [string] is read as hash_table [integer, string]; it meets hash_table
    // [integer, any] but not hash_table [boolean, any]. BIT types compare the value of a named
    // size, so bits(-9000, 8) fits into 16 bits and bits(-9000, 32) does not.
    struct row {
        ref<s_type> source, target;
        bool conforms;
    } rows[] = {
            // Class types: parents, GENERAL and ANY, NONE, expanded classes, formals.
            {nc("string"), nc("any"), true},
            {nc("string"), nc("general"), true},
            {nc("any"), nc("string"), false},
            {nc("general"), nc("any"), true},
            {nc("any"), nc("none"), false},
            {nc("none"), nc("string"), true},
            {nc("none"), nc("none"), true},
            {nc("none"), nc("point"), false},
            {nc("none"), nc("string", true), false},
            {nc("point"), nc("any"), true},
            {nc("any"), nc("point"), false},
            {nc("point", true), nc("point"), true},
            {nc("string"), nc("string", true), true},
            {nc("string"), g, true},
            {nc("string"), c, true},
            {nc("any"), c, false},
            {nc("string"), nullptr, false},
            {nc("any"), bits(8), false},
            {nc("any"), pointer(), false},
            // Generic class types: covariant actuals, parents with the actuals put in.
            {gc("list", {nc("integer_ref")}), gc("list", {nc("any")}), true},
            {gc("list", {nc("any")}), gc("list", {nc("integer_ref")}), false},
            {gc("list", {nc("any")}), nc("list"), false},
            {gc("list", {nc("string")}), gc("list", {nc("string"), nc("string")}), false},
            {gc("linked_list", {nc("string")}), gc("list", {nc("any")}), true},
            {gc("linked_list", {nc("any")}), gc("list", {nc("string")}), false},
            {gc("sorted_list", {nc("string")}), gc("list", {nc("comparable")}), true},
            {gc("linked_list", {nc("string")}), nc("any"), true},
            {gc("list", {nc("string")}), nc("general"), true},
            {gc("list", {nc("string")}), nc("none"), false},
            {gc("_io_hash_table", {nc("string")}), gc("hash_table", {basic("integer"), nc("any")}), true},
            {gc("_io_hash_table", {nc("string")}), gc("hash_table", {basic("boolean"), nc("any")}), false},
            // Basic types: the same class, parents, INTEGER to REAL and back.
            {basic("integer"), basic("integer"), true},
            {basic("integer"), basic("real"), true},
            {basic("integer"), nc("any"), true},
            {basic("integer"), nc("general"), true},
            {basic("integer"), basic("boolean"), false},
            {basic("integer"), nc("string"), false},
            {basic("character"), nullptr, false},
            // BIT types: by size, to BIT_N and ANY only.
            {bits(8), bits(16), true},
            {bits(16), bits(8), false},
            {bits(8), bits(8), true},
            {bits(-9000, 8), bits(16), true},
            {bits(-9000, 32), bits(16), false},
            {bits(16), bits(-9000, 32), true},
            {bits(8), nc("bit_n"), true},
            {bits(8), nc("any"), true},
            {bits(8), nc("general"), false},
            {bits(8), g, false},
            // Formal generics: by position, else through the constraint.
            {g, formal("h", 0), true},
            {g, c, false},
            {c, nc("comparable"), true},
            {c, nc("any"), true},
            {c, nc("string"), false},
            {g, nc("general"), true},
            {g, nc("any"), true},  // GENERAL conforms to ANY
            {g, nc("string"), false},
            // Anchored types, POINTER.
            {like("a"), like("a"), true},
            {like("a"), like("b"), false},
            {like("a"), nc("general"), false},
            {pointer(), pointer(), true},
            {pointer(), nc("any"), false},
            {pointer(), nc("general"), false},
            // Manifest arrays: basic arrays by their elements, ARRAY by its actual.
            {manifest({basic("integer"), basic("integer")}), nc("_i_array"), true},
            {manifest({basic("integer"), basic("real")}), nc("_i_array"), false},
            {manifest({basic("integer"), basic("real")}), nc("_r_array"), true},
            {manifest({basic("character")}), nc("_c_array"), true},
            {manifest({basic("character")}), nc("_b_array"), false},
            {manifest({basic("boolean")}), nc("_b_array"), true},
            {manifest({nc("string"), nc("integer_ref")}), gc("array", {nc("any")}), true},
            {manifest({nc("string"), nc("integer_ref")}), gc("array", {nc("string")}), false},
            {manifest({nc("string")}), nc("array"), false},
            {manifest({}), nc("_i_array"), true},
            {manifest({}), gc("array", {nc("string")}), true},
            {manifest({basic("integer")}), nc("any"), false},
            {manifest({basic("integer")}), nc("general"), false},
    };
    // A null target is passed on as it is and must give false. The failure text is built after the
    // call, so for a manifest array it shows the target as conforms() left it.
    for (auto &r : rows)
        EXPECT_EQ(r.source->conforms(r.target.get()), r.conforms)
                << shape(r.source.get()) << " to " << shape(r.target.get());
}

// conforms() is not a pure test on a manifest array: success stores the target in the node, and
// failure leaves the old one. Trying several candidates in turn thus keeps the last that matched.
TEST_F(type_nodes, manifest_array_records_the_type_it_conforms_to) {
    auto t = std::static_pointer_cast<s_t_type>(manifest({basic("integer")}));
    auto target = nc("_r_array");
    EXPECT_FALSE(t->conforms(nc("_c_array").get()));
    EXPECT_EQ(t->target_type, s_t_type::any_type());
    // The element is an integer and the target an array of reals; it is accepted because integer
    // conforms to real, by the same rule that serves single values.
    EXPECT_TRUE(t->conforms(target.get()));
    EXPECT_EQ(t->target_type, target);
}

// The truncation warning belongs to the conversion, not to the test: an INTEGER operator given a
// REAL operand converts nothing.
TEST_F(type_nodes, real_and_integer_conform_each_way_without_a_warning) {
    // Warnings are switched on first, since an empty error output would prove nothing while they
    // are off.
    mgrs::err_hdl().set_warnings(true);
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(basic("integer")->conforms(basic("real").get()));
    EXPECT_TRUE(basic("real")->conforms(basic("integer").get()));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST_F(type_nodes, type_texts_name_base_classes_expansions_formals_and_sizes) {
    // In an expansion name each letter fills one place, and an `o` takes the next actual:
    // _oco_hash_table with x and y gives x, character, y. A BIT type prints its value even when
    // the size is named, so bits(-9000, 16) reads "BIT 16". The word "expanded" appears for the
    // s_s_type row but not for class types.
    struct row {
        ref<s_type> type;
        const char *text;
    } rows[] = {
            {nc("string"), "string"},
            {nc("point", true), "point"},  // class types print no "expanded "
            {basic("integer"), "integer"},
            {make_type<s_s_type>(cls("real"), true), "expanded real"},
            {nc("_i_array"), "array [integer]"},
            {nc("_ib_hash_table"), "hash_table [integer, boolean]"},
            {gc("list", {nc("string")}, true), "list [string]"},
            {gc("hash_table", {nc("string"), gc("list", {basic("real")})}),
             "hash_table [string, list [real]]"},
            {gc("_io_hash_table", {nc("x")}), "hash_table [integer, x]"},
            {gc("_oco_hash_table", {nc("x"), nc("y")}), "hash_table [x, character, y]"},
            {gc("list", {}), "list"},
            {formal("g", 0), "g"},
            {formal("c", 1, nc("comparable")), "c -> comparable"},
            {formal("c", 1, gc("list", {nc("string")})), "c -> list [string]"},
            {like("current"), "like current"},
            {like("_i+"), "like _i+"},
            {bits(32), "BIT 32"},
            {bits(-9000, 16), "BIT 16"},
            {pointer(), "pointer"},
            {manifest({basic("integer")}), "array"},
            {std::const_pointer_cast<s_type>(s_t_type::any_type()), "any"},
    };
    for (auto &r : rows) EXPECT_EQ(r.type->type_str(), r.text) << shape(r.type.get());
}

// The supplier side of pass1 goes to npass1's worklist, which only a run of pass 1 makes: the
// whole-run tests of pass 1 show it. Here the signature marks, which a feature's flags take.
TEST_F(type_nodes, pass1_marks_formal_and_anchored_signatures_only_inside_a_signature) {
    ::flags &f = globals::flags();
    // The flags are global and pass1 only adds to them, so marks from earlier work must be cleared
    // before the first check.
    f.reset();
    formal("g", 0)->pass1(false);
    like("a")->pass1(false);
    // POINTER is called inside a signature on purpose: it has neither a formal nor an anchor to
    // report, so it must leave all three marks alone.
    pointer()->pass1(true);
    EXPECT_FALSE(f.generic_signature || f.anchored_signature || f.bits_signature);
    formal("g", 0)->pass1(true);
    EXPECT_TRUE(f.generic_signature);
    // Each kind sets its own mark and no other. There is no reset before the anchored type below,
    // so the generic mark is still standing by then.
    EXPECT_FALSE(f.anchored_signature);
    like("a")->pass1(true);
    EXPECT_TRUE(f.anchored_signature);
    EXPECT_FALSE(f.bits_signature);
}

// A record holding a list of types, as signatures and short forms hold them.
struct type_list : persistent {
    ref_list<s_type> items;
    const char *class_name() const override { return "test_type_list"; }
    void write(record_writer &w) const override {
        // The count is stored ahead of the references, and read() must take them back in the same
        // order, because it needs the count to size the list.
        w.integer(static_cast<int32_t>(items.size()));
        for (auto &t : items) w.ref(t);
    }
    void read(record_reader &r) override {
        // The stored count goes through checked_count() before it sizes the list. The resize must
        // come before the loop, which fills the slots in place.
        items.resize(r.checked_count(r.integer(), 4));
        for (auto &t : items) r.ref(t);
    }
};
// The name here equals the one class_name() returns, and the two must change together. As an
// object at namespace scope it registers the class before the tests run.
persistent_class<type_list> type_list_registered("test_type_list", "items");

TEST_F(type_nodes, stored_nodes_reload_equal_in_a_new_process_with_sharing_kept) {
    // This one node is placed four times: as an actual of hash_table, as the constraint of the
    // formal g, as a manifest element and as the last item. The manifest type also has a null
    // element, so Void references are stored too.
    auto shared = nc("string");
    type_list list;
    list.items = {nc("any", true),
                  basic("integer"),
                  gc("hash_table", {shared, gc("list", {formal("g", 0, shared)})}, true),
                  bits(16),
                  bits(-9000),
                  bits(-9000, 32),
                  formal("h", 1),
                  like("current"),
                  pointer(),
                  manifest({basic("integer"), shared, nullptr}),
                  shared};
    const char *path = "types.db";
    // A file left from before would otherwise be opened with its old records.
    unlink(path);
    // The child does the writing, so the parent has no stored objects of its own in memory and
    // must build the list from the file alone.
    pid_t child = fork();
    if (child == 0) {
        object_file f(path);
        f.put(1, list);
        f.close();
        // _exit() runs no destructors and no exit handlers, which is why the file is closed
        // explicitly before it. Leaving the block normally would let the child carry on with the
        // rest of the tests.
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_EQ(status, 0);

    object_file f(path);
    auto back = std::dynamic_pointer_cast<type_list>(f.item(1));
    f.close();
    // The cast gives null when the record holds another class, and the size check that follows
    // guards the indexing in the loop; both have to stop the test, not just record a failure.
    ASSERT_TRUE(back);
    ASSERT_EQ(back->items.size(), list.items.size());
    for (size_t i = 0; i < list.items.size(); i++) {
        // Both checks are needed: the text catches fields that same() ignores, such as the name of
        // a formal, and same() shows that the reloaded nodes work.
        EXPECT_EQ(shape(back->items[i].get()), shape(list.items[i].get()));
        EXPECT_TRUE(back->items[i]->same(list.items[i].get())) << shape(list.items[i].get());
    }
    // The string type is one node in the reloaded graph, as it was in the stored one.
    auto table = std::static_pointer_cast<s_gctype>(back->items[2]);
    // These are pointer comparisons. Equal but separate string nodes would pass the loop above and
    // fail here, first for the actual and then for the constraint two levels down.
    EXPECT_EQ(table->actual_generics[0], back->items.back());
    auto inner = std::static_pointer_cast<s_gctype>(table->actual_generics[1]);
    EXPECT_EQ(std::static_pointer_cast<s_g_type>(inner->actual_generics[0])->constraint, back->items.back());
}

}  // namespace
