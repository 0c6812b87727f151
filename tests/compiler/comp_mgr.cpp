// Recompilation reasons: bits and words, the source event, dropped and returning classes,
// the report of features without implementation, and the table reloaded in a new process.
#include "comp_mgr.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <map>

#include "class_mgr.h"
#include "edbase.h"
#include "globals.h"
#include "messages.h"
#include "mgrs.h"
#include "object_file.h"
#include "str_mgr.h"
#include "runtime_environment.h"

namespace {

// Shared by the tests through fresh() and reopened by name where a test checks what was saved; it
// is relative, so it lands in the working directory.
const char *path = "reasons.db";

// Deleting the file before make() lets a manager start without words left by an earlier test or
// case. The result of unlink is ignored because the file need not exist yet. Two managers from
// here use the same path, so a test that needs saved data must not call this again before reading
// it.
comp_mgr fresh() {
    unlink(path);
    comp_mgr m;
    m.make(path);
    return m;
}

// Reason r, from 1 to 7, is held as the bit 1 << (r - 1) of the class's word. set_reason,
// clear_reason and has_reason take the number r, while set_bit, clear_bit and reasons_of work with
// the mask itself.
TEST(comp_mgr, reasons_are_bits_of_one_word_per_class) {
    comp_mgr m = fresh();
    m.set_reason(5, 3);
    m.set_reason(5, 3);
    m.set_reason(5, 7);
    // Reason 3 gives 4 and reason 7 gives 64, so the word is 68; setting reason 3 twice adds
    // nothing.
    EXPECT_EQ(m.reasons_of(5), 4 | 64);
    EXPECT_TRUE(m.has_reason(5, 3));
    EXPECT_FALSE(m.has_reason(5, 1));
    EXPECT_FALSE(m.has_reason(6, 3));
    // Numbers outside 1 to 7 must be ignored by all three calls. Reason 8 would otherwise become
    // 128, a bit beyond the seven, and 0 or -1 would ask for a negative shift.
    for (int32_t outside : {0, 8, -1, 32}) {
        m.set_reason(5, outside);
        m.clear_reason(5, outside);
        EXPECT_FALSE(m.has_reason(5, outside)) << outside;
    }
    EXPECT_EQ(m.reasons_of(5), 4 | 64);
    m.set_bit(5, 64);  // already set
    m.set_bit(9, 0);  // no bit: no entry
    EXPECT_EQ(m.reasons_of(9), 0);
    // The argument is the mask 4, which is reason 3, not the number 4; reason 7 must survive.
    m.clear_bit(5, 4);
    EXPECT_EQ(m.reasons_of(5), 64);
    m.clear_reason(5, 7);
    EXPECT_EQ(m.reasons_of(5), 0);
    m.clear_reason(5, 7);  // a class without entry stays without
    EXPECT_EQ(m.reasons_of(5), 0);
}

TEST(comp_mgr, source_changed_sees_any_difference_of_path_time_or_size) {
    // Times count in days: 0.000012 of a day is about 1.04 seconds and 0.000001 about 0.09. A
    // double near 2461000 still resolves steps far smaller than that, so the second newer case is
    // a real difference.
    const double t = 2461000.5;
    struct {
        int32_t new_path;
        double new_time;
        int64_t new_size;
        int32_t word;
    } cases[] = {
            {8200, t, 100, 0},  // unchanged
            {8200, t + 0.000012, 100, 1},  // a second newer
            {8200, t + 0.000001, 100, 1},  // newer within the same second
            {8200, t - 1, 100, 1},  // restored to an older date
            {8200, t, 101, 1},  // same time, other size
            {8201, t, 100, 1 | 2 | 4},  // moved to another file
            {8201, t + 1, 90, 1 | 2 | 4},
    };
    // Reasons accumulate in a word, so each case needs its own manager. With a shared one, the 7
    // from a moved file would hide a missing bit in the next case.
    for (const auto &c : cases) {
        comp_mgr m = fresh();
        m.source_changed(3, 8200, t, 100, c.new_path, c.new_time, c.new_size);
        EXPECT_EQ(m.reasons_of(3), c.word) << c.new_path << " " << c.new_time << " " << c.new_size;
    }
}

TEST(comp_mgr, dropped_class_keeps_only_the_removal_of_its_files_until_it_returns) {
    comp_mgr m = fresh();
    m.set_reason(4, 2);
    m.set_reason(4, 5);
    m.class_dropped(4);
    // Reasons 2 and 5 gave the word 18; dropping the class replaces it with reason 6 alone instead
    // of adding to it.
    EXPECT_EQ(m.reasons_of(4), 32);
    m.new_class(4);
    // The return clears the 32 as well, otherwise the files of a class that exists again would
    // still be due for removal. The word becomes 7.
    EXPECT_EQ(m.reasons_of(4), 1 | 2 | 4);
}

// SHAPE has the heirs CIRCLE and SQUARE, the client CANVAS and the creation client FACTORY
// (a creation client is a client too);
// each event reaches them one step and no further (DISC inherits from CIRCLE), but for a change
// of the expanded status, which every class may read without naming the class.
TEST(comp_mgr, descriptor_events_spread_one_step_to_heirs_clients_or_creation_clients) {
    // Names and class relations persist in these files, so leftovers from an earlier run could add
    // heirs or clients that the expected words don't allow for.
    for (const char *f : {"names.db", "event_reasons.db", "event_classes.db"}) unlink(f);
    mgrs::edbase().str_path = "names.db";
    mgrs::edbase().comp_path = "event_reasons.db";
    mgrs::edbase().class_path = "event_classes.db";
    globals::messages().make();
    str_mgr &names = mgrs::str_mgr();
    class_mgr &classes = mgrs::class_mgr();
    const char *all[] = {"shape", "circle", "square", "canvas", "factory", "disc"};
    std::map<std::string, int32_t> code;
    // The assignment inside the call fills the map and enters the class in one step. All classes
    // are entered before the relations between them are added.
    for (const char *n : all) classes.enter_class(code[n] = names.class_code(n));
    int32_t shape = code["shape"];
    classes.add_parent(code["circle"], shape);
    classes.add_parent(code["square"], shape);
    classes.add_parent(code["disc"], code["circle"]);
    classes.add_supplier(code["canvas"], shape);
    classes.add_cr_supplier(code["factory"], shape);

    using words = std::map<std::string, int32_t>;
    // The events take different flags, so each row wraps its call in a lambda without captures,
    // which converts to the plain function pointer. Both flags are ordered old status, then new
    // status. A class left out of expected must have no reason at all.
    struct {
        const char *what;
        void (*event)(comp_mgr &, int32_t);
        words expected;
    } cases[] = {
            {"became deferred",
             [](comp_mgr &m, int32_t c) { m.deferred_status_changed(c, false, true); },
             {{"shape", 2}, {"circle", 2}, {"square", 2}, {"factory", 4}}},
            {"became effective",
             [](comp_mgr &m, int32_t c) { m.deferred_status_changed(c, true, false); },
             {{"shape", 2}, {"circle", 2}, {"square", 2}}},
            {"deferred unchanged",
             [](comp_mgr &m, int32_t c) { m.deferred_status_changed(c, true, true); },
             {}},
            {"became expanded",
             [](comp_mgr &m, int32_t c) { m.expanded_status_changed(c, false, true); },
             {{"shape", 2 | 4}, {"circle", 2 | 4}, {"square", 2 | 4}, {"canvas", 2 | 4}, {"factory", 2 | 4},
              {"disc", 2 | 4}}},
            {"expanded unchanged",
             [](comp_mgr &m, int32_t c) { m.expanded_status_changed(c, false, false); },
             {}},
            {"interface",
             [](comp_mgr &m, int32_t c) { m.interface_status_changed(c, false, true); },
             {{"shape", 4}}},
            {"interface unchanged",
             [](comp_mgr &m, int32_t c) { m.interface_status_changed(c, true, true); },
             {}},
            {"header file",
             [](comp_mgr &m, int32_t c) { m.hfile_status_changed(c, true, false); },
             {{"shape", 4}}},
            {"class type",
             [](comp_mgr &m, int32_t c) { m.classtype_changed(c); },
             {{"shape", 2 | 4}, {"circle", 2}, {"square", 2}, {"canvas", 4}, {"factory", 4}}},
            {"creation procedures",
             [](comp_mgr &m, int32_t c) { m.mark_creation_clients(c); },
             {{"shape", 4}, {"factory", 4}}},
            {"features",
             [](comp_mgr &m, int32_t c) { m.mark_heirs(c); },
             {{"shape", 4}, {"circle", 2}, {"square", 2}}},
    };
    for (const auto &c : cases) {
        comp_mgr m = fresh();
        c.event(m, shape);
        words got;
        // Only nonzero words are collected, so the single map comparison checks the exact word of
        // each marked class and also that no other class, such as DISC two steps away, was
        // touched.
        for (const char *n : all)
            if (m.reasons_of(code[n]) != 0) got[n] = m.reasons_of(code[n]);
        EXPECT_EQ(got, c.expected) << c.what;
    }
}

TEST(comp_mgr, report_lists_features_without_implementation_and_marks_their_classes) {
    unlink("names.db");
    mgrs::edbase().str_path = "names.db";
    str_mgr &names = mgrs::str_mgr();
    int32_t shape = names.class_code("shape"), list = names.class_code("list");
    int32_t area = names.string_code("area"), extend = names.string_code("extend");
    comp_mgr m = fresh();
    testing::internal::CaptureStdout();
    // With nothing recorded the result is false and not even the heading is printed.
    EXPECT_FALSE(m.report_not_implemented());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    // A feature is packed as name code * 8192 + class code, so the name decides the order and the
    // class only breaks ties. The list is filled in reverse order and area is added twice, to show
    // that the report sorts and prints a duplicate once.
    m.add_not_implemented(extend * 8192 + list);
    m.add_not_implemented(area * 8192 + shape);
    m.add_not_implemented(area * 8192 + shape);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(m.report_not_implemented());
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "\nCannot assemble system since the following\nfeatures have no implementation:\n"
              "  shape.area\n  list.extend\n\n");  // ascending seeds: area was coded before extend
    // The report leaves reasons 4, 5 and 7 on the class of each listed feature: 8 + 16 + 64 = 88.
    EXPECT_EQ(m.reasons_of(shape), 8 | 16 | 64);
    EXPECT_EQ(m.reasons_of(list), 8 | 16 | 64);
}

TEST(comp_mgr, reasons_reloaded_in_a_new_process_equal_and_features_not_carried) {
    {
        comp_mgr m = fresh();
        // The words run through every value from 0 to 127. Classes 128 and 256 get 0, which makes
        // no entry, and must still read back as 0.
        for (int32_t c = 1; c < 300; c++) m.set_bit(c, c % 128);
        m.add_not_implemented(8193 * 8192 + 1);
        m.save(path);
    }
    // The statement runs in a child process with a manager of its own, so what it checks comes
    // from the file. Exit code 1 means a word differs and 2 means the feature list was carried
    // over. The child then changes two classes and saves for the parent to read.
    EXPECT_EXIT(
            {
                comp_mgr m;
                m.make(path);
                for (int32_t c = 1; c < 300; c++)
                    if (m.reasons_of(c) != c % 128) _exit(1);
                testing::internal::CaptureStdout();
                if (m.report_not_implemented()) _exit(2);
                m.clear_reason(1, 1);
                m.set_reason(1000, 6);
                m.save(path);
                _exit(0);
            },
            ::testing::ExitedWithCode(0), "");
    // This manager reads what the child wrote: class 1 lost its only reason, class 1000 gained
    // reason 6, and class 299 keeps 299 - 256 = 43 through the second save.
    comp_mgr m;
    m.make(path);
    EXPECT_EQ(m.reasons_of(1), 0);
    EXPECT_EQ(m.reasons_of(1000), 32);
    EXPECT_EQ(m.reasons_of(299), 299 % 128);
}

TEST(comp_mgr, a_word_outside_the_seven_reasons_is_refused) {
    comp_mgr m = fresh();
    // The seven reasons fill a word up to 127. set_bit does not refuse the larger mask; the check
    // sits on the reading side, so the bad word can be saved here first.
    m.set_bit(7, 128);  // no reason has this bit: such a word cannot have been stored soundly
    m.save(path);
    // The file is opened directly, below comp_mgr, so that the exception comes from reading the
    // record itself.
    object_file f(path);
    EXPECT_THROW(f.item(1), damaged_record);
}

}  // namespace
