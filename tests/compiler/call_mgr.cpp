// The call graph: the reachable set over static calls, bound calls and their versions, the
// classes whose reachable routines changed, and the graph and set reloaded in a new process.
#include "call_mgr.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <map>

#include "comp_mgr.h"
#include "edbase.h"
#include "mgrs.h"
#include "page_mgr.h"
#include "ulc_env.h"
#include "vers_mgr.h"
#include "runtime_environment.h"

namespace {

const char *call_path = "calls.db", *state_path = "call_state.db", *page_path = "call_pages.db";
const int32_t make = 8200, f = 8201, g = 8202, h = 8203, unused = 8204, k = 8205, x = 8206;

int32_t seed(int32_t cls, int32_t name) { return call_mgr::seed_of(cls, name); }

void fresh_store() {
    for (auto p : {call_path, state_path, page_path}) unlink(p);
    mgrs::edbase().comp_path = "call_reasons.db";
    mgrs::edbase().vers_path = "call_versions.db";
    mgrs::edbase().class_path = "call_classes.db";
    mgrs::edbase().str_path = "call_names.db";
    mgrs::edbase().page_path1 = state_path;
    mgrs::edbase().page_path2 = page_path;
    mgrs::page_mgr().make(state_path, page_path);
}

// 1.make calls 2.f, which calls 1.make back, and binds a call of 3.g, whose versions are
// 3.g and 4.g; 4.g calls 5.h. 2.unused calls 5.k, but nothing calls 2.unused.
void record(call_mgr &c) {
    c.set_caller(1, make);
    c.add_call(2, f);
    c.add_selection(3, g);
    c.set_caller(2, f);
    c.add_call(1, make);
    c.set_caller(4, g);
    c.add_call(5, h);
    c.set_caller(2, unused);
    c.add_call(5, k);
    c.add_selector_version(seed(3, g), seed(3, g));
    c.add_selector_version(seed(3, g), seed(4, g));
}

// The classes that got reason 4 from one computation, every reason cleared before.
std::set<int32_t> recompiled(call_mgr &c) {
    comp_mgr &reasons = mgrs::comp_mgr();
    for (int32_t cls = 1; cls < 10; cls++) reasons.clear_bit(cls, 127);
    c.compute_reachable(1, make);
    std::set<int32_t> classes;
    for (int32_t cls = 1; cls < 10; cls++)
        if (reasons.has_reason(cls, 4)) classes.insert(cls);
    return classes;
}

const std::set<int32_t> first_reach = {seed(1, make), seed(2, f), -seed(3, g),
                                       seed(3, g),    seed(4, g), seed(5, h)};

TEST(call_mgr, reachable_set_follows_calls_and_versions_and_its_changes_mark_classes) {
    fresh_store();
    call_mgr c;
    c.make(call_path);
    record(c);
    EXPECT_EQ(recompiled(c), (std::set<int32_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(c.reachable, first_reach);
    EXPECT_TRUE(c.reachable_changed);

    EXPECT_EQ(recompiled(c), std::set<int32_t>{});
    EXPECT_FALSE(c.reachable_changed);

    c.add_interface(2, unused);  // kept reachable like the root
    EXPECT_EQ(recompiled(c), (std::set<int32_t>{2, 5}));
    EXPECT_TRUE(c.reachable.count(seed(5, k)));

    c.forget_selector(seed(3, g));  // 4.g is no longer a version of 3.g
    c.add_selector_version(seed(3, g), seed(3, g));
    EXPECT_EQ(recompiled(c), (std::set<int32_t>{4, 5}));
    EXPECT_FALSE(c.reachable.count(seed(5, h)));

    c.set_caller(1, make);  // a bound call of a feature without versions changes no routine
    c.add_selection(4, x);
    EXPECT_EQ(recompiled(c), std::set<int32_t>{});
    EXPECT_TRUE(c.reachable_changed);
    EXPECT_TRUE(c.reachable.count(-seed(4, x)));
}

TEST(call_mgr, the_root_is_the_one_version_every_descendant_runs) {
    fresh_store();
    call_mgr c;
    c.make(call_path);
    record(c);
    c.set_caller(6, make);
    c.add_call(7, h);
    mgrs::vers_mgr().app_version[seed(1, make)] = seed(6, make);
    c.compute_reachable(1, make);
    mgrs::vers_mgr().app_version.clear();
    EXPECT_EQ(c.reachable, (std::set<int32_t>{seed(6, make), seed(7, h)}));
}

TEST(call_mgr, forgotten_features_and_removed_classes_leave_the_graph) {
    fresh_store();
    call_mgr c;
    c.make(call_path);
    record(c);
    c.forget_feature(4, g);  // its calls and its place among the versions of 3.g
    c.compute_reachable(1, make);
    EXPECT_FALSE(c.reachable.count(seed(4, g)));
    EXPECT_FALSE(c.reachable.count(seed(5, h)));
    c.remove_class(2);  // 1.make no longer calls 2.f
    c.compute_reachable(1, make);
    EXPECT_EQ(c.reachable, (std::set<int32_t>{seed(1, make), -seed(3, g), seed(3, g)}));
}

TEST(call_mgr, everything_is_reachable_unless_optimising) {
    fresh_store();
    call_mgr c;
    c.make(call_path);
    record(c);
    c.compute_reachable(1, make);
    EXPECT_TRUE(c.is_reachable(2, unused));
    EXPECT_TRUE(c.is_selector_reachable(4, g));
    mgrs::env().optimize = true;
    EXPECT_FALSE(c.is_reachable(2, unused));
    EXPECT_TRUE(c.is_reachable(2, f));
    EXPECT_FALSE(c.is_selector_reachable(4, g));
    EXPECT_TRUE(c.is_selector_reachable(3, g));
    EXPECT_FALSE(c.is_selector_reachable(2, f));  // a static call is not a bound one
    mgrs::env().optimize = false;
}

TEST(call_mgr, graph_and_reachable_set_reloaded_in_a_new_process_equal) {
    fresh_store();
    {
        call_mgr c;
        c.make(call_path);
        record(c);
        c.add_interface(9, k);
        c.compute_reachable(1, make);
        c.save(call_path);
        mgrs::page_mgr().save(state_path);
    }
    EXPECT_EXIT(
            {
                mgrs::page_mgr().make(state_path, page_path);
                call_mgr c;
                c.make(call_path);
                std::set<int32_t> expected = first_reach;
                expected.insert(seed(9, k));
                if (c.reachable != expected || c.interface != std::set<int32_t>{seed(9, k)}) _exit(1);
                if (!recompiled(c).empty() || c.reachable_changed) _exit(2);
                if (c.calls->image_of(seed(2, unused)) != std::vector<int32_t>{seed(5, k)}) _exit(3);
                _exit(0);
            },
            ::testing::ExitedWithCode(0), "");
}

}  // namespace
