// Short forms: which differences from the stored form count as a changed interface, the
// signatures stored when it changed, and a feature declared twice.
#include "short_if.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>

#include "edbase.h"
#include "err_hdl.h"
#include "messages.h"
#include "runtime_environment.h"
#include "sigdb.h"
#include "signatur.h"
#include "str_mgr.h"
#include "ulc_exception.h"

namespace {

// Classes and plain names go through separate lookups of the string manager, class_code here and
// string_code in name() below, so a class must be looked up with cls() and a feature, argument or
// generic with name().
int cls(const char *name) { return mgrs::str_mgr().class_code(name); }
int name(const char *text) { return mgrs::str_mgr().string_code(text); }

// Builds one formal argument; its name and its type are both part of what the comparison looks at.
ref<s_entity> entity(const char *n, ref<s_type> type) {
    auto e = std::make_shared<s_entity>();
    e->identifier = name(n);
    e->type = std::move(type);
    return e;
}

// A null type makes a feature without a result, as for "put". The name and type go in through
// make(), and the flags and arguments are set on the finished descriptor before put_feature() sees
// it.
ref<sh_fdesc> feature(const char *n, int flags, ref<s_type> type, ref_list<s_entity> args = {}) {
    auto d = std::make_shared<sh_fdesc>();
    s_fname fn;
    fn.identifier = name(n);
    d->make(fn, std::move(type));
    d->set_flags(flags);
    d->set_formal_args(std::move(args));
    return d;
}

// A generic class X [G -> ANY] inheriting LIST [G] with a rename, and three features.
ref<short_if> sample(const std::function<void(short_if &, s_parent &)> &edit = nullptr) {
    auto formal = std::make_shared<s_forgen>();
    formal->identifier = name("g");
    formal->constraint = make_type<s_nctype>(cls("any"));
    auto parent = std::make_shared<s_parent>();
    auto list = make_type<s_gctype>(cls("list"));
    auto g = make_type<s_g_type>(name("g"));
    // The formal and the uses of G share one constraint object. An edit that assigns a new
    // constraint to the formal therefore leaves the parent type and the signatures with the old
    // one.
    g->constraint = formal->constraint;
    // The same g object is the actual generic of LIST, the type of argument v and the result of
    // "item", so changing it in place would change three things at once.
    list->actual_generics = {g};
    parent->classtype = list;
    auto rename = std::make_shared<s_pair>();
    rename->old_name = name("count");
    rename->new_name = name("size");
    parent->rename_clause = {rename};
    auto form = std::make_shared<short_if>();
    form->make(cls("x"), {parent}, {formal});
    // The order of these calls fixes the positions the edits rely on: features[0] is size,
    // features[1] is put and features[2] is item.
    form->put_feature(feature("size", 4, make_type<s_s_type>(cls("integer"))));
    form->put_feature(
            feature("put", 1, nullptr, {entity("v", g), entity("i", make_type<s_s_type>(cls("integer")))}));
    form->put_feature(feature("item", 1, g));
    // The edit runs last, when parents, generics and features are all in place, and receives the
    // very parent object that was handed to make().
    if (edit) edit(*form, *parent);
    return form;
}

class short_forms : public ::testing::Test {
protected:
    // Runs once before the first test of the suite. The database files are deleted so that no
    // signature or string code of an earlier run is found.
    static void SetUpTestSuite() {
        unlink("sig.db");
        mgrs::edbase().sig_path = "sig.db";
        unlink("str.db");
        mgrs::edbase().str_path = "str.db";
        globals::messages().make();
    }
};

// Each row edits one detail of a fresh form and says whether it still equals the stored one.
// Renaming the formal generic is the one edit that keeps the interface, whereas renaming an
// argument changes it.
TEST_F(short_forms, the_interface_changes_with_flags_signatures_parents_and_features_only) {
    struct {
        const char *what;
        std::function<void(short_if &, s_parent &)> edit;
        bool same;
    } cases[] = {
            {"nothing", nullptr, true},
            {"a formal generic renamed",
             [](short_if &f, s_parent &) { f.generics[0]->identifier = name("h"); }, true},
            {"an attribute becomes a constant", [](short_if &f, s_parent &) { f.features[2]->flags = 2; },
             false},
            {"an argument type",
             [](short_if &f, s_parent &) {
                 // Argument 1 of "put" is i, so INTEGER becomes REAL while the argument count and
                 // names stay equal.
                 f.features[1]->formal_args[1]->type = make_type<s_s_type>(cls("real"));
             },
             false},
            {"an argument name",
             [](short_if &f, s_parent &) { f.features[1]->formal_args[0]->identifier = name("w"); }, false},
            {"a result type", [](short_if &f, s_parent &) { f.features[0]->type = nullptr; }, false},
            {"a feature added", [](short_if &f, s_parent &) { f.put_feature(feature("extra", 1, nullptr)); },
             false},
            {"a constraint",
             [](short_if &f, s_parent &) { f.generics[0]->constraint = make_type<s_nctype>(cls("string")); },
             false},
            {"a rename", [](short_if &, s_parent &p) { p.rename_clause[0]->new_name = name("length"); },
             false},
            {"an export item",
             [](short_if &, s_parent &p) { p.export_clause = {std::make_shared<s_export>()}; }, false},
            {"a redefine", [](short_if &, s_parent &p) { p.redefine_clause = {name("put")}; }, false},
    };
    // Both forms are built anew for each row, so an edit cannot leak into the next. They can be
    // equal although no objects are shared, since the comparison goes by content.
    for (auto &c : cases) {
        auto stored = sample();
        EXPECT_EQ(sample(c.edit)->same_as_stored(stored.get()), c.same) << c.what;
    }
    EXPECT_FALSE(sample()->same_as_stored(nullptr)) << "first compilation";
}

TEST_F(short_forms, a_changed_interface_stores_every_signature_under_its_seed) {
    auto form = sample();
    // The call is needed for its side effect as well as its answer: finding a difference is what
    // stores the signatures and fills in sig_index.
    ASSERT_FALSE(form->same_as_stored(nullptr));
    for (auto &d : form->features) {
        // The index packs the final name above the class code: name 5 in class 11 would give 5 *
        // 8192 + 11 = 40971.
        EXPECT_EQ(d->sig_index, d->final_name * 8192 + cls("x"));
        auto sig = std::dynamic_pointer_cast<const signatur>(globals::sigdb().item(d->sig_index));
        ASSERT_TRUE(sig);
        EXPECT_TRUE(same_type(sig->type, d->type));
        EXPECT_TRUE(same_lists(sig->arguments, d->formal_args));
    }
    // Compared with an equal form, the new one keeps sig_index 0, so a caller cannot take its
    // index from there.
    auto again = sample();
    EXPECT_TRUE(again->same_as_stored(form.get()));
    EXPECT_EQ(again->features[0]->sig_index, 0) << "an equal form stores nothing";
}

// One form is made twice here, and the second make() replaces the class type of the first.
TEST_F(short_forms, the_class_type_is_basic_plain_or_generic_over_the_formals) {
    short_if f;
    f.make(cls("integer"), {}, {});
    EXPECT_TRUE(dynamic_cast<s_s_type *>(f.classtype.get()));
    f.make(cls("string"), {}, {});
    EXPECT_TRUE(dynamic_cast<s_nctype *>(f.classtype.get()));
    auto form = sample();
    auto g = dynamic_cast<s_gctype *>(form->classtype.get());
    ASSERT_TRUE(g);
    ASSERT_EQ(g->actual_generics.size(), 1u);
    auto formal = dynamic_cast<s_g_type *>(g->actual_generics[0].get());
    ASSERT_TRUE(formal);
    EXPECT_EQ(formal->identifier, name("g"));
    // The index is the zero-based position among the formals, hence 0 for the single G.
    EXPECT_EQ(formal->generic_index, 0);
    EXPECT_EQ(formal->constraint->identifier, cls("any"));
}

TEST_F(short_forms, a_feature_declared_twice_is_reported_and_not_added) {
    auto form = sample();
    ::testing::internal::CaptureStderr();
    // The second "item" differs in flags and has no type, yet it clashes, because the name alone
    // decides.
    EXPECT_THROW(form->put_feature(feature("item", 4, nullptr)), ulc_exception);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("The feature \"item\" is declared twice (*VFFD-2*)."), std::string::npos) << err;
    EXPECT_EQ(form->features.size(), 3u);
    mgrs::err_hdl().close();
}

}  // namespace
