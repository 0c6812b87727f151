// Dependencies of the generated C: each event gives reasons to exactly the classes that relied
// on what changed, a class translated again forgets its old pairs, and the relations reload.
#include "dep_mgr.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <map>

#include "comp_mgr.h"
#include "edbase.h"
#include "mgrs.h"
#include "page_mgr.h"
#include "runtime_environment.h"

namespace {

// Records a fixed set of dependencies in a dep_mgr, fires one event at a time and compares the
// reason words that comp_mgr then holds for each class. The events table pairs each event with its
// expected words, and after() clears old reasons, runs the event and collects the new ones. The
// pairs stay in the dep_mgr between events, while the reasons live in the shared comp_mgr. Each
// test starts from fresh_store, so nothing saved by an earlier one is loaded.
const char *dep_path = "deps.db", *state_path = "dep_state.db", *page_path = "dep_pages.db";
// The two routines share one feature code and differ only by class, so class 15 shows that pairs
// are kept per class and feature.
const int32_t supplier = 20, other = 21, constant = 8300, routine = 8301;
using words = std::map<int32_t, int32_t>;

// The files are unlinked before make opens them; otherwise the relations of an earlier test would
// be read back.
void fresh_store() {
    for (auto p : {dep_path, state_path, page_path}) unlink(p);
    mgrs::edbase().comp_path = "deps_reasons.db";
    mgrs::edbase().page_path1 = state_path;
    mgrs::edbase().page_path2 = page_path;
    mgrs::page_mgr().make(state_path, page_path);
}

// Class 10 folded a constant of the supplier, 11 and 12 call one of its routines statically and
// through a selector, 13 and 14 reach its attributes directly and through selectors, 15 calls a
// routine of another class; the selector of class 16 dispatches to a version in the supplier.
void record(dep_mgr &d) {
    // The lambdas capture nothing, so they convert to plain function pointers; each one gets the
    // manager as its argument.
    struct {
        int32_t cls;
        void (*add)(dep_mgr &);
    } translated[] = {
            {10, [](dep_mgr &d) { d.add_const_dep(supplier, constant); }},
            {11, [](dep_mgr &d) { d.add_rout_dep(supplier, routine, false); }},
            {12, [](dep_mgr &d) { d.add_rout_dep(supplier, routine, true); }},
            {13, [](dep_mgr &d) { d.add_attr_dep(supplier, false); }},
            {14, [](dep_mgr &d) { d.add_attr_dep(supplier, true); }},
            {15, [](dep_mgr &d) { d.add_rout_dep(other, routine, false); }},
    };
    for (const auto &t : translated) {
        // The add calls do not name the dependent class, so it has to be set first. Forgetting
        // comes before adding, or the new pair would be lost with the old ones.
        d.set_crnt_class(t.cls);
        d.forget_class(t.cls);
        t.add(d);
    }
    // This relation names its dependent directly and does not go through the current class.
    d.set_sel_from_class(16, {supplier});
}

// The reason words the event left, after every class's reasons were cleared.
words after(void (*event)(dep_mgr &), dep_mgr &d) {
    comp_mgr &reasons = mgrs::comp_mgr();
    // 127 covers the seven lowest bits and so every reason used here; classes 1 to 39 include all
    // dependents and both suppliers.
    for (int32_t c = 1; c < 40; c++) reasons.clear_bit(c, 127);
    event(d);
    words w;
    // Classes without a reason stay out of the map, so a class reached by mistake shows up as an
    // extra entry and fails the comparison.
    for (int32_t c = 1; c < 40; c++)
        if (reasons.reasons_of(c) != 0) w[c] = reasons.reasons_of(c);
    return w;
}

// Each reason is a bit of its own and they can be joined: a layout change gives class 16 the word
// 16 + 64 = 80.
const int32_t translate = 4, compile = 8, selectors = 16, compile_selectors = 64;

struct event_case {
    const char *what;
    void (*event)(dep_mgr &);
    words expected;
};

// Classes 13 and 14 depend on the supplier's attributes as a whole, so a change to one feature's
// signature reaches them too. Class 15 appears in no row, because its pair belongs to the other
// supplier. In the flag rows the last two arguments are the old and the new flags: going from 9 to
// 1 reaches the callers, going from 1 to 9 only the supplier.
const event_case events[] = {
        {"seed of the constant",
         [](dep_mgr &d) { d.touch_seed(dep_mgr::seed_of(supplier, constant)); },
         {{10, translate}, {13, translate}, {14, translate}}},
        {"signature of the routine",
         [](dep_mgr &d) { d.signature_changed(supplier, routine); },
         {{11, translate}, {12, translate}, {13, translate}, {14, translate}}},
        {"removed routine",
         [](dep_mgr &d) { d.feature_removed(supplier, routine); },
         {{11, translate}, {12, translate}, {13, translate}, {14, translate}}},
        {"value of the constant",
         [](dep_mgr &d) { d.constant_changed(supplier, constant); },
         {{10, translate}, {supplier, translate}}},
        {"attribute became routine",
         [](dep_mgr &d) { d.feature_flags_changed(supplier, routine, 4, 1); },
         {{11, translate}, {12, translate}, {13, translate}, {14, translate}, {supplier, translate}}},
        {"routine stopped being once",
         [](dep_mgr &d) { d.feature_flags_changed(supplier, routine, 9, 1); },
         {{11, translate}, {12, translate}, {supplier, translate}}},
        {"routine became once",
         [](dep_mgr &d) { d.feature_flags_changed(supplier, routine, 1, 9); },
         {{supplier, translate}}},
        {"stopped being invariant",
         [](dep_mgr &d) { d.attr_status_changed(supplier, true, false); },
         {{13, translate}, {supplier, selectors}}},
        {"became invariant",
         [](dep_mgr &d) { d.attr_status_changed(supplier, false, true); },
         {{14, translate}, {supplier, selectors}}},
        {"invariance unchanged", [](dep_mgr &d) { d.attr_status_changed(supplier, true, true); }, {}},
        {"layout",
         [](dep_mgr &d) { d.layout_changed(supplier); },
         {{13, translate | compile}, {16, selectors | compile_selectors}, {supplier, translate | compile}}},
};

TEST(dep_mgr, each_event_reaches_exactly_the_dependents_of_what_changed) {
    fresh_store();
    dep_mgr d;
    d.make(dep_path);
    record(d);
    // All events run on one manager, so an event that used up pairs would make a later row fail.
    for (const auto &c : events) EXPECT_EQ(after(c.event, d), c.expected) << c.what;
}

TEST(dep_mgr, a_class_translated_again_or_dropped_forgets_its_pairs) {
    fresh_store();
    dep_mgr d;
    d.make(dep_path);
    record(d);
    d.set_crnt_class(11);
    d.forget_class(11);
    // Class 11 now depends on the other supplier only, and class 13 on nothing.
    d.add_rout_dep(other, routine, false);
    d.forget_class(13);
    // Touching the supplier's seed gives 12 and 14, touching the other one gives 11 and 15; had 11
    // kept only its old pair, it would still appear, but through the wrong seed.
    auto touch_all = [](dep_mgr &d) {
        d.touch_feature_seed(dep_mgr::seed_of(supplier, routine));
        d.touch_feature_seed(dep_mgr::seed_of(other, routine));
    };
    EXPECT_EQ(after(touch_all, d),
              (words{{11, translate}, {12, translate}, {14, translate}, {15, translate}}));
    // Selector origins are forgotten by a call of their own. With 16 and 13 both gone, a layout
    // change leaves only the supplier's own reasons.
    d.forget_sel_from_class(16);
    EXPECT_EQ(after([](dep_mgr &d) { d.layout_changed(supplier); }, d),
              (words{{supplier, translate | compile}}));
}

TEST(dep_mgr, relations_reloaded_in_a_new_process_give_the_same_reasons) {
    fresh_store();
    {
        dep_mgr d;
        d.make(dep_path);
        record(d);
        // The manager's file and the page file are both written, since the child process opens
        // both.
        d.save(dep_path);
        mgrs::page_mgr().save(state_path);
    }
    // The child opens the files without unlinking them and reports through its exit code, as a
    // failed expectation inside it would not reach the parent.
    EXPECT_EXIT(
            {
                mgrs::page_mgr().make(state_path, page_path);
                dep_mgr d;
                d.make(dep_path);
                for (const auto &c : events)
                    if (after(c.event, d) != c.expected) _exit(1);
                _exit(0);
            },
            ::testing::ExitedWithCode(0), "");
}

}  // namespace
