// Flat forms: anchors and named BIT sizes resolved in them, signatures stored only when
// inheritance changed them, the stored features rebuilt as flat forms, and a client's view of
// a feature through a generic type.
#include "flat_if.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>

#include "class_mgr.h"
#include "err_hdl.h"
#include "fl_fdesc.h"
#include "sigdb.h"
#include "signatur.h"
#include "type_fixture.h"
#include "ulc_exception.h"

namespace {

// Each test starts with an empty flat form for the class string. The helpers put hand-built
// features straight into it, so that substitution can be tested without running inheritance.
class flat_forms : public type_database {
protected:
    void SetUp() override {
        // The database files have fixed names in the working directory, so what an earlier test
        // left is removed first. The result of unlink is ignored, as a file may not exist.
        for (const char *f : {"sigs.db", "deps.db", "versions.db", "calls.db", "pages1.db", "pages2.db"})
            unlink(f);
        mgrs::edbase().sig_path = "sigs.db";
        mgrs::edbase().dep_path = "deps.db";
        mgrs::edbase().vers_path = "versions.db";
        mgrs::edbase().call_path = "calls.db";
        mgrs::edbase().page_path1 = "pages1.db";
        mgrs::edbase().page_path2 = "pages2.db";
        type_database::SetUp();
        flat.make();
        // This is the class that "like current" stands for until a test names another one.
        flat.set_classname(cls("string"));
    }

    static int name(const char *n) { return mgrs::str_mgr().string_code(n); }
    // A null type is the sign of an anchor that could not be resolved. Printing it as "Void" lets
    // such cases stand in the same table of texts.
    static std::string text(const ref<s_type> &t) { return t ? t->type_str() : "Void"; }
    static ref<s_entity> arg(const char *n, ref<s_type> t) {
        auto e = std::make_shared<s_entity>();
        e->identifier = name(n);
        e->type = std::move(t);
        return e;
    }
    // A feature of the class being flattened whose signature is already loaded.
    ref<fl_fdesc> feature(const char *n, int flags, ref<s_type> type, ref_list<s_entity> args = {}) {
        auto f = std::make_shared<fl_fdesc>();
        f->final_name = name(n);
        f->flags = flags;
        // Every id is the class's own seed, as for a feature first declared here. The seed is
        // computed from the class name of the moment, so set_classname must come before this
        // helper.
        f->origin_and_seed = f->last_redefinition = f->parent_id = f->sig_index =
                sh_fdesc::seed_of(flat.classname, f->final_name);
        f->type = std::move(type);
        f->formal_args = std::move(args);
        // No signature is stored under sig_index for such a feature, so its type and arguments
        // have to count as loaded.
        f->sig_info = fl_fdesc::signature_loaded;
        flat.put(f);
        return f;
    }
    // What the report prints on standard error; it raises as every error does.
    static std::string report(const std::function<void()> &r) {
        ::testing::internal::CaptureStderr();
        // EXPECT_THROW catches the exception, so control reaches the line that ends the capture.
        EXPECT_THROW(r(), ulc_exception);
        return ::testing::internal::GetCapturedStderr();
    }

    flat_if flat;
};

TEST_F(flat_forms, anchors_resolve_to_features_then_arguments_and_never_to_another_anchor) {
    feature("name", fdesc::attribute_bit, nc("string"));
    feature("twin", fdesc::attribute_bit, like("name"));
    // The argument "name" has another type than the feature "name", so the result tells which was
    // taken: "string" is the feature, "any" would be the argument.
    ref_list<s_entity> args = {arg("other", nc("integer_ref")), arg("name", nc("any"))};
    auto list_of_like_name = gc("list", {like("name")});
    struct {
        ref<s_type> type;
        const char *resolved;
    } cases[] = {
            {like("name"), "string"},  // a feature comes before an argument of the same name
            {like("other"), "integer_ref"},
            {like("current"), "string"},
            {like("twin"), "Void"},  // anchored to an anchored feature
            {like("missing"), "Void"},
            {list_of_like_name, "list [string]"},
            {gc("list", {like("missing"), like("name")}), "Void"},
            {nc("any"), "any"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(text(c.type->substitute2_anchors(flat, args)), c.resolved) << c.type->type_str();
    // The loop resolved this very node to "list [string]", yet it still reads as declared:
    // substitution builds a new type and leaves its input alone.
    EXPECT_EQ(list_of_like_name->type_str(), "list [like name]") << "a shared node changed in place";
}

TEST_F(flat_forms, a_bit_size_named_by_a_constant_is_resolved_beside_its_declared_form) {
    feature("width", fdesc::constant_bit, basic("integer"));
    // A negative dimension is the negated code of the constant's name. The size stays 0 until the
    // name is resolved.
    auto declared = bits(-name("width"));
    auto stored = std::make_shared<fdesc>();
    stored->flags = fdesc::constant_bit;
    // The value is the string code of the digits "12", not the number 12.
    stored->value = mgrs::str_mgr().string_code("12");
    // The flat feature above carries only flag and type; the value is found in the class manager's
    // stored feature of the same name.
    mgrs::class_mgr().desc(flat.classname).feat_list[name("width")] = stored;
    auto resolved = std::static_pointer_cast<s_b_type>(declared->substitute_constants(flat, {}));
    EXPECT_EQ(resolved->bits(), 12);
    // The resolved type keeps the name in dim next to its size of 12.
    EXPECT_EQ(resolved->dim, -name("width"));
    EXPECT_EQ(std::static_pointer_cast<s_b_type>(declared)->size, 0) << "a shared node changed in place";

    // The expected text comes from raising the same error directly, so the test does not depend on
    // its wording.
    auto needs_constant = report([] { mgrs::err_hdl().syntax_error(188, 0, std::nullopt); });
    feature("count", fdesc::attribute_bit, basic("integer"));
    feature("label", fdesc::constant_bit, nc("string"));
    // Each name fails for its own reason: "count" is an integer but no constant, "label" is a
    // constant but no integer, and "missing" is no feature.
    for (const char *n : {"count", "label", "missing"})
        EXPECT_EQ(report([&] { bits(-name(n))->substitute_constants(flat, {}); }), needs_constant) << n;
    // The class manager shares this descriptor, so the change reaches the next lookup. A size of
    // zero is refused with an error of its own.
    stored->value = mgrs::str_mgr().string_code("0");
    EXPECT_EQ(report([&] { declared->substitute_constants(flat, {}); }),
              report([] { mgrs::err_hdl().syntax_error(189, 0, std::nullopt); }));
}

// A signature stored under the parent's seed, and a stored feature of the parent using it.
fdesc inherited_from(const char *parent, const char *n, ref<s_type> type, int flags = fdesc::attribute_bit) {
    ::signatur sig;
    sig.make(std::move(type), {});
    // One seed serves as the key of the signature and as the descriptor's ids, which is how
    // load_signature finds the type later.
    int seed = sh_fdesc::seed_of(mgrs::str_mgr().class_code(parent), mgrs::str_mgr().string_code(n));
    globals::sigdb().put(sig, seed);
    fdesc d;
    d.flags = flags;
    d.origin_and_seed = d.last_redefinition = d.signature = seed;
    d.export_list = mgrs::class_mgr().intern_explist({});
    return d;
}

TEST_F(flat_forms, only_a_signature_that_inheritance_changed_is_stored_under_the_heirs_seed) {
    int list = cls("list"), heir = cls("linked_list");
    flat.set_classname(heir);
    fdesc item = inherited_from("list", "item", formal("g", 0), fdesc::attribute_bit | fdesc::generic_bit);
    fdesc count = inherited_from("list", "count", basic("integer"));
    auto f_item = std::make_shared<fl_fdesc>(), f_count = std::make_shared<fl_fdesc>();
    f_item->make_from_fdesc(list, name("item"), item);
    f_count->make_from_fdesc(list, name("count"), count);
    // Replacing the formal generic by string makes the signature of item differ from the parent's;
    // count is only loaded and stays as it was.
    f_item->substitute_generics({nc("string")});
    f_count->load_signature();
    flat.put(f_item);
    flat.put(f_count);
    mgrs::class_mgr().start_pass2(heir);
    flat.store();
    mgrs::class_mgr().end_pass2(heir);

    EXPECT_FALSE(f_count->new_signature);
    EXPECT_EQ(f_count->sig_index, count.signature);
    EXPECT_TRUE(f_item->new_signature);
    EXPECT_EQ(f_item->sig_index, sh_fdesc::seed_of(heir, name("item")));
    auto stored = std::dynamic_pointer_cast<const ::signatur>(globals::sigdb().item(f_item->sig_index));
    ASSERT_TRUE(stored);
    EXPECT_EQ(text(stored->type), "string");

    // The class database holds the flat features: the signature bits as substitution left them,
    // the seeds of the parent, and no bit of the flat form alone.
    ref<flat_if> rebuilt = mgrs::class_mgr().flat_form(heir);
    ASSERT_TRUE(rebuilt);
    fl_fdesc *again = rebuilt->item(name("item"));
    ASSERT_TRUE(again);
    // The generic bit is gone, since "string" no longer holds a formal generic.
    EXPECT_EQ(again->flags, fdesc::attribute_bit);
    EXPECT_EQ(again->sig_index, f_item->sig_index);
    EXPECT_EQ(again->origin_and_seed, item.origin_and_seed);
    // Unlike the origin, which still names list, parent_id is formed from the heir's own code.
    EXPECT_EQ(again->parent_id, sh_fdesc::seed_of(heir, name("item")));
    again->load_signature();
    EXPECT_EQ(text(again->type), "string");
    EXPECT_EQ(mgrs::class_mgr().attributes(heir).size(), 2u);
}

TEST_F(flat_forms, a_client_sees_a_feature_with_the_actual_generics_of_its_type) {
    int list = cls("list");
    mgrs::class_mgr().start_pass2(list);
    flat.set_classname(list);
    fdesc item = inherited_from("list", "item", formal("g", 0), fdesc::attribute_bit | fdesc::generic_bit);
    auto f = std::make_shared<fl_fdesc>();
    f->make_from_fdesc(list, name("item"), item);
    f->load_signature();
    flat.put(f);
    fdesc twin = inherited_from("list", "twin", like("current"), fdesc::routine_bit | fdesc::anchored_bit);
    auto t = std::make_shared<fl_fdesc>();
    t->make_from_fdesc(list, name("twin"), twin);
    t->load_signature();
    flat.put(t);
    flat.store();
    mgrs::class_mgr().end_pass2(list);

    auto client_type = gc("list", {nc("string")});
    // The formal generic at position 0 is replaced by the first actual one of the client's type,
    // here string.
    auto seen = mgrs::class_mgr().feature_of_type(0, client_type, list, name("item"));
    ASSERT_TRUE(seen);
    EXPECT_EQ(text(seen->type), "string");
    // "like current" becomes the client's whole type with its generics, not the bare class list.
    seen = mgrs::class_mgr().feature_of_type(0, client_type, list, name("twin"));
    ASSERT_TRUE(seen);
    EXPECT_EQ(text(seen->type), "list [string]");
    // An unknown name gives null and raises no error.
    EXPECT_FALSE(mgrs::class_mgr().feature_of_type(0, client_type, list, name("missing")));
}

}  // namespace
