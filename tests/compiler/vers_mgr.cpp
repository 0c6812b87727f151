// The versions database: static binding against versions sets, defaults, the VMRC-2 reports,
// the reasons and dependencies that sets give, reselection after pass 2 and the stored form.
#include "vers_mgr.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <sstream>

#include "call_mgr.h"
#include "cl_desc.h"
#include "class_mgr.h"
#include "comp_mgr.h"
#include "dep_mgr.h"
#include "edbase.h"
#include "fdesc.h"
#include "fresh_managers.h"
#include "globals.h"
#include "mgrs.h"
#include "object_file.h"
#include "runtime_environment.h"
#include "str_mgr.h"
#include "ulc_env.h"
#include "ulc_exception.h"

namespace {

int32_t cls(const std::string &name) { return mgrs::str_mgr().class_code(name); }
int32_t str(const std::string &text) { return mgrs::str_mgr().string_code(text); }
int32_t seed(const std::string &name, int32_t c) { return str(name) * fdesc::seed_factor + c; }

const int routine = fdesc::routine_bit, attribute = fdesc::attribute_bit, deferred = fdesc::deferred_bit;

// A feature of the class as pass 2 leaves it in the class database: its flags and its version.
void feature(int32_t c, const std::string &name, int32_t flags, int32_t version) {
    auto f = std::make_shared<fdesc>();
    f->flags = flags;
    f->origin_and_seed = seed(name, c);
    f->last_redefinition = version;
    mgrs::class_mgr().desc(c).feat_list[str(name)] = f;
}

std::string printed(const versions &v) {
    std::ostringstream s;
    for (auto [c, version] : v.table)
        s << mgrs::str_mgr().string_of(c).value_or("?") << ":"
          << mgrs::str_mgr().string_of(version / fdesc::seed_factor).value_or("?") << "@"
          << mgrs::str_mgr().string_of(version % fdesc::seed_factor).value_or("?") << " ";
    return s.str();
}

// The report text of a raising call, as written on standard error.
template <class F> std::string report_of(F call) {
    ::testing::internal::CaptureStderr();
    bool raised = false;
    try {
        call();
    } catch (const ulc_exception &e) {
        raised = e.code() == 1;
    }
    std::string text = ::testing::internal::GetCapturedStderr();
    return raised ? text : "no report: " + text;
}

// Every test works on a database of its own.
class versions_db : public ::testing::Test {
protected:
    void SetUp() override {
        fresh_managers();
        a = cls("a");
        b = cls("b");
        c = cls("c");
        d = cls("d");
        mgrs::env().optimize = false;
    }
    static vers_mgr &v() { return mgrs::vers_mgr(); }
    static comp_mgr &reasons() { return mgrs::comp_mgr(); }

    // A declares the routine f; B and D inherit it unchanged, C redeclares it.
    void redeclared_in_c() {
        feature(a, "f", routine, seed("f", a));
        feature(b, "f", routine, seed("f", a));
        feature(c, "f", routine, seed("f", c));
        feature(d, "f", routine, seed("f", a));
        v().add_version(seed("f", b), seed("f", a));
        v().add_redefinition(seed("f", c), seed("f", a));
        v().add_version(seed("f", d), seed("f", a));
    }
    int32_t a = 0, b = 0, c = 0, d = 0;
};

TEST_F(versions_db, a_routine_redeclared_nowhere_is_bound_statically_to_its_own_implementation) {
    feature(a, "f", routine, seed("f", a));
    feature(b, "f", routine, seed("f", a));
    v().add_version(seed("f", b), seed("f", a));
    EXPECT_TRUE(v().update_routine(seed("f", a)));
    EXPECT_TRUE(v().update_routine(seed("f", b)));
    EXPECT_TRUE(v().app_version.empty());
    EXPECT_EQ(v().app_version_of(seed("f", b)), seed("f", a));
    EXPECT_EQ(v().selection_of(seed("f", a)), nullptr);
    EXPECT_TRUE(reasons().has_reason(a, 5));
}

TEST_F(versions_db, a_routine_redeclared_in_one_descendant_gets_a_set_whose_default_most_classes_use) {
    redeclared_in_c();
    reasons().clear_reason(a, 5);
    EXPECT_FALSE(v().update_routine(seed("f", a)));
    auto set = v().selection_of(seed("f", a));
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(printed(*set), "a:f@a b:f@a c:f@c d:f@a ");
    EXPECT_EQ(set->default_version, seed("f", a));
    EXPECT_EQ(set->app_version, seed("f", a));
    EXPECT_EQ(mgrs::call_mgr().from_sel->image_of(seed("f", a)),
              (std::vector<int32_t>{seed("f", a), seed("f", c)}));
    EXPECT_TRUE(reasons().has_reason(a, 5));
    EXPECT_FALSE(v().update_routine(seed("f", a)));
    ASSERT_EQ(v().selections_of_class(a).size(), 1u);
}

// The sets of one class among those of others: its routine sets, then its attribute sets,
// each in the order of their seeds; a dropped class takes its sets along.
TEST_F(versions_db, the_sets_of_a_class_are_its_routine_sets_then_its_attribute_sets_by_seed) {
    auto set_of = [](int32_t s) {
        auto set = std::make_shared<versions>();
        set->make();
        set->selector_for = s;
        return set;
    };
    const int32_t k = fdesc::seed_factor;
    for (int32_t s : {3 * k + b, 9 * k + a, 5 * k + c, 2 * k + a, k + a}) v().rout_select[s] = set_of(s);
    for (int32_t s : {7 * k + b, 4 * k + a}) v().attr_select[s] = set_of(s);
    auto seeds_of = [&](int32_t cls) {
        std::vector<int32_t> seeds;
        for (const auto &set : v().selections_of_class(cls)) seeds.push_back(set->selector_for);
        return seeds;
    };
    EXPECT_EQ(seeds_of(a), (std::vector<int32_t>{k + a, 2 * k + a, 9 * k + a, 4 * k + a}));
    EXPECT_EQ(seeds_of(b), (std::vector<int32_t>{3 * k + b, 7 * k + b}));
    EXPECT_TRUE(seeds_of(d).empty());
    v().forget_class(a);
    EXPECT_TRUE(seeds_of(a).empty());
    EXPECT_EQ(seeds_of(b), (std::vector<int32_t>{3 * k + b, 7 * k + b}));
    EXPECT_EQ(seeds_of(c), (std::vector<int32_t>{5 * k + c}));
}

TEST_F(versions_db, the_default_among_ties_is_the_smallest_version_and_an_empty_set_has_none) {
    versions set;
    set.make();
    EXPECT_TRUE(set.all_same());
    set.compute_default();
    EXPECT_EQ(set.default_version, 0);
    for (auto [c, version] : {std::pair{3, 900}, {4, 700}, {5, 900}, {6, 700}, {7, 800}})
        set.put_version(c, version);
    set.compute_default();
    EXPECT_EQ(set.default_version, 700);
    set.put_version(8, 900);
    set.compute_default();
    EXPECT_EQ(set.default_version, 900);
    EXPECT_FALSE(set.all_same());
}

TEST_F(versions_db, a_deferred_routine_effected_once_is_unique_and_one_never_effected_has_no_implementation) {
    mgrs::class_mgr().desc(a).deferred_status = true;
    feature(a, "f", routine | deferred, seed("f", a));
    feature(b, "f", routine, seed("f", b));
    v().add_redefinition(seed("f", b), seed("f", a));
    feature(a, "g", routine | deferred, seed("g", a));
    EXPECT_TRUE(v().update_routine(seed("f", a)));
    EXPECT_EQ(v().app_version_of(seed("f", a)), seed("f", b));
    EXPECT_TRUE(v().update_routine(seed("g", a)));
    ::testing::internal::CaptureStdout();
    EXPECT_TRUE(reasons().report_not_implemented());
    std::string listed = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(listed.find("  a.g\n"), std::string::npos) << listed;
    EXPECT_EQ(listed.find("a.f"), std::string::npos) << listed;
}

// D inherits f from B unchanged and, renamed g, from C, which redeclared it.
TEST_F(versions_db, two_versions_in_one_class_are_reported_unless_it_selects_exactly_one) {
    redeclared_in_c();
    feature(d, "g", routine, seed("f", c));
    v().add_version(seed("f", d), seed("f", b));
    v().add_version(seed("g", d), seed("f", c));
    std::string clash = report_of([&] { v().update_routine(seed("f", a)); });
    // The first version recorded for d stays: redeclarations are followed first.
    EXPECT_NE(clash.find(
                      "The class \"d\" has more than one version of\n\"a.f\". You have to select exactly "
                      "one.\n\na  ?????   a  f  \nb  ?????   a  f  \nc  ?????   c  f  \nd  ?????   c  f  \n"),
              std::string::npos)
            << clash;
    EXPECT_EQ(v().selection_of(seed("f", a)), nullptr);

    v().add_select(seed("f", d), seed("f", b));
    EXPECT_FALSE(v().update_routine(seed("f", a)));
    EXPECT_EQ(printed(*v().selection_of(seed("f", a))), "a:f@a b:f@a c:f@c d:f@a ");

    v().rout_select.clear();
    v().add_select(seed("g", d), seed("f", c));
    std::string twice = report_of([&] { v().update_routine(seed("f", a)); });
    EXPECT_NE(twice.find("There is more than one select clause for class\n\"d\",\nfeature \"a.f\""),
              std::string::npos)
            << twice;
}

TEST_F(versions_db, an_attribute_set_names_its_selector_and_keeps_the_dependencies_of_the_others) {
    feature(a, "x", attribute, 0);
    feature(a, "y", attribute, 0);
    feature(b, "x", attribute, 0);
    feature(c, "y", attribute, 0);
    v().add_redefinition(seed("x", b), seed("x", a));
    v().add_redefinition(seed("y", c), seed("y", a));
    EXPECT_FALSE(v().update_attribute(seed("x", a)));
    EXPECT_FALSE(v().update_attribute(seed("y", a)));
    EXPECT_EQ(printed(*v().selection_of(seed("x", a))), "a:x@a b:x@b ");
    EXPECT_EQ(mgrs::dep_mgr().sel_from_class->image_of(a), (std::vector<int32_t>{a, b, c}));
    reasons().clear_reason(a, 5);
    mgrs::dep_mgr().layout_changed(b);
    EXPECT_TRUE(reasons().has_reason(a, 5));
    EXPECT_TRUE(reasons().has_reason(a, 7));

    // An heir of B that reaches x over two paths with two layouts: the report names x.
    feature(d, "x", attribute, 0);
    feature(d, "z", attribute, 0);
    v().add_redefinition(seed("x", d), seed("x", b));
    v().add_redefinition(seed("z", d), seed("x", a));
    v().attr_select.clear();
    std::string clash = report_of([&] { v().update_attribute(seed("x", a)); });
    EXPECT_NE(clash.find("has more than one version of\n\"a.x\""), std::string::npos) << clash;

    mgrs::class_mgr().desc(a).is_invariant = true;
    mgrs::env().optimize = true;
    EXPECT_TRUE(v().update_attribute(seed("y", a)));
}

TEST_F(versions_db, reselect_turns_a_new_redeclaration_into_reasons_and_restores_the_tables_on_a_report) {
    feature(a, "f", routine, seed("f", a));
    feature(b, "f", routine, seed("f", a));
    v().add_version(seed("f", b), seed("f", a));
    ASSERT_TRUE(v().update_routine(seed("f", a)));
    // Class D's C text calls a.f statically.
    mgrs::dep_mgr().set_crnt_class(d);
    mgrs::dep_mgr().add_rout_dep(a, str("f"), false);
    reasons().clear_reason(d, 3);

    feature(c, "f", routine, seed("f", c));
    v().add_redefinition(seed("f", c), seed("f", a));
    v().set_reselect_pending(c);
    v().reselect();
    EXPECT_FALSE(v().reselect_pending);
    EXPECT_TRUE(reasons().has_reason(d, 3));
    EXPECT_EQ(printed(*v().selection_of(seed("f", a))), "a:f@a b:f@a c:f@c ");

    // C now also inherits a second version: the report leaves the tables as they were.
    feature(c, "g", routine, seed("f", a));
    v().add_version(seed("g", c), seed("f", a));
    v().set_reselect_pending(c);
    auto before = v().selection_of(seed("f", a));
    std::string clash = report_of([&] { v().reselect(); });
    EXPECT_NE(clash.find("VMRC-2"), std::string::npos) << clash;
    EXPECT_EQ(v().selection_of(seed("f", a)), before);
    EXPECT_TRUE(v().reselect_pending);
}

// A selector file is written again after a reselection only where a set of its class changed,
// or names a class flattened since the last one; all of them when that is not known.
TEST_F(versions_db, reselect_writes_again_only_the_selector_files_whose_sets_may_print_otherwise) {
    const int32_t e = cls("e");
    redeclared_in_c();
    ASSERT_FALSE(v().update_routine(seed("f", a)));
    feature(e, "g", routine, seed("g", e));
    ASSERT_TRUE(v().update_routine(seed("g", e)));
    auto clear_marks = [&] {
        for (int32_t k : {a, b, c, d, e}) reasons().clear_reason(k, 5);
    };
    auto written_after_flattening = [&](int32_t flattened) {
        clear_marks();
        v().set_reselect_pending(flattened);
        v().reselect();
        std::vector<int32_t> written;
        for (int32_t k : {a, b, c, d, e})
            if (reasons().has_reason(k, 5)) written.push_back(k);
        return written;
    };
    // E's flattening leaves A's set as it was, and the set names no class of E.
    EXPECT_EQ(written_after_flattening(e), (std::vector<int32_t>{e}));
    // C's version is in A's set: what C declares may print otherwise.
    EXPECT_EQ(written_after_flattening(c), (std::vector<int32_t>{a}));
    // C stops redeclaring f: A's set goes, every class now runs A's version.
    feature(c, "f", routine, seed("f", a));
    v().is_redef_by->remove_all_to(seed("f", c));
    v().add_version(seed("f", c), seed("f", a));
    EXPECT_EQ(written_after_flattening(e), (std::vector<int32_t>{a, e}));

    // A version whose C parameters changed in pass 3 writes again the files that name it.
    clear_marks();
    v().parameters_changed(c);
    EXPECT_FALSE(reasons().has_reason(a, 5));
    feature(c, "f", routine, seed("f", c));
    v().has_version->remove_all_to(seed("f", c));
    v().add_redefinition(seed("f", c), seed("f", a));
    EXPECT_EQ(written_after_flattening(e), (std::vector<int32_t>{a, e}));
    reasons().clear_reason(a, 5);
    v().parameters_changed(c);
    EXPECT_TRUE(reasons().has_reason(a, 5));

    // A reselection still pending as the database is opened: the classes flattened by that
    // earlier run are not known.
    v().set_reselect_pending(e);
    v().store(mgrs::edbase().vers_path);
    v().make(mgrs::edbase().vers_path);
    clear_marks();
    v().reselect();
    EXPECT_TRUE(reasons().has_reason(a, 5) && reasons().has_reason(e, 5));
}

TEST_F(versions_db, a_dropped_class_leaves_no_seed_behind_and_is_never_made_again) {
    mgrs::class_mgr().desc(a).deferred_status = true;
    feature(a, "f", routine | deferred, seed("f", a));
    feature(b, "f", routine, seed("f", b));
    feature(b, "g", routine | deferred, seed("g", b));
    v().add_redefinition(seed("f", b), seed("f", a));
    ASSERT_TRUE(v().update_routine(seed("f", a)));
    ASSERT_TRUE(v().update_routine(seed("g", b)));
    ASSERT_TRUE(v().update_routine(seed("f", b)));

    // Class B leaves the system: the next pass 1 drops its descriptor.
    mgrs::class_mgr().clear_used_all();
    mgrs::class_mgr().desc(a);
    for (int32_t other : {c, d}) mgrs::class_mgr().desc(other);
    mgrs::class_mgr().desc(cls("general"));
    mgrs::class_mgr().desc(cls("any"));
    mgrs::class_mgr().top_sort();
    ASSERT_EQ(mgrs::class_mgr().known(b), nullptr);
    EXPECT_EQ(v().is_unique, (std::set<int32_t>{seed("f", a)}));
    reasons().make(mgrs::edbase().comp_path + ".fresh");
    v().reselect();
    EXPECT_EQ(mgrs::class_mgr().known(b), nullptr);
    EXPECT_EQ(reasons().reasons_of(b), 1 << 5);
    ::testing::internal::CaptureStdout();
    reasons().report_not_implemented();
    std::string listed = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(listed.find("b.g"), std::string::npos) << listed;
    EXPECT_NE(listed.find("  a.f\n"), std::string::npos) << listed;
}

// B inherits f unchanged from A, C redeclares it: its inherited assertions are A's, where f was written.
TEST_F(versions_db, a_redeclaration_inherits_the_assertions_of_the_routine_first_written) {
    feature(a, "f", routine, seed("f", a));
    feature(b, "f", routine, seed("f", a));
    feature(c, "f", routine, seed("f", c));
    v().add_version(seed("f", b), seed("f", a));
    v().add_redefinition(seed("f", c), seed("f", b));
    EXPECT_EQ(v().redefinitions_of(c, str("f")), (std::vector<int32_t>{seed("f", a)}));
    EXPECT_EQ(v().redefinitions_of(b, str("f")), std::nullopt);
}

TEST_F(versions_db, the_stored_manager_reloads_with_its_links_sets_and_pending_reselection) {
    redeclared_in_c();
    v().add_select(seed("f", d), seed("f", b));
    ASSERT_FALSE(v().update_routine(seed("f", a)));
    ASSERT_TRUE(v().update_routine(seed("f", b)));
    v().set_reselect_pending(c);
    std::string before = printed(*v().selection_of(seed("f", a)));
    v().store(mgrs::edbase().vers_path);

    vers_mgr reloaded;
    reloaded.make(mgrs::edbase().vers_path);
    EXPECT_TRUE(reloaded.reselect_pending);
    EXPECT_EQ(reloaded.is_unique, v().is_unique);
    EXPECT_EQ(reloaded.app_version, v().app_version);
    ASSERT_NE(reloaded.selection_of(seed("f", a)), nullptr);
    EXPECT_EQ(printed(*reloaded.selection_of(seed("f", a))), before);
    EXPECT_EQ(reloaded.selection_of(seed("f", a))->selector_for, seed("f", a));
    EXPECT_EQ(reloaded.is_select_by->image_of(seed("f", b)), (std::vector<int32_t>{seed("f", d)}));
    EXPECT_EQ(reloaded.is_redef_by->coimage_of(seed("f", c)), (std::vector<int32_t>{seed("f", a)}));
    EXPECT_EQ(reloaded.has_version->image_of(seed("f", a)),
              (std::vector<int32_t>{seed("f", b), seed("f", d)}));
}

// A run that needs no set asks the index stored beside the manager: it must say what the tables say.
TEST_F(versions_db, the_index_stored_beside_the_manager_tells_what_its_tables_tell) {
    redeclared_in_c();
    ASSERT_FALSE(v().update_routine(seed("f", a)));
    v().app_version[seed("f", b)] = seed("f", c);
    v().set_reselect_pending(c);
    EXPECT_TRUE(vers_mgr::has_selections(a));
    EXPECT_FALSE(vers_mgr::has_selections(b));
    EXPECT_EQ(vers_mgr::applicable_version(seed("f", b)), seed("f", c));
    v().store(mgrs::edbase().vers_path);

    vers_index stored = vers_index::stored(mgrs::edbase().vers_path);
    EXPECT_EQ(stored.classes, (std::vector<int32_t>{a}));
    EXPECT_TRUE(stored.reselect_pending);
    EXPECT_EQ(stored.app_version, v().app_version);
    EXPECT_TRUE(vers_index::stored("no_such_file.db").classes.empty());
}

TEST_F(versions_db, a_versions_file_without_its_index_is_damaged) {
    object_file f(mgrs::edbase().vers_path, object_file::truncate);
    f.put(1, v());
    f.close();
    EXPECT_THROW(vers_index::stored(mgrs::edbase().vers_path), damaged_record);
}

}  // namespace
