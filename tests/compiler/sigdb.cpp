// The signature store: records under indexes, new copies on every read, the cache emptied
// once it holds more than 512 entries.
#include "sigdb.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "edbase.h"
#include "globals.h"
#include "mgrs.h"
#include "runtime_environment.h"
#include "test_signature.h"

namespace {

sigdb &store() {
    static bool opened = false;
    if (!opened) {
        opened = true;
        unlink("signatures.db");
        mgrs::edbase().sig_path = "signatures.db";
    }
    return globals::sigdb();
}

TEST(sigdb, put_then_item_gives_a_new_copy_and_nothing_for_an_empty_index) {
    sigdb &db = store();
    EXPECT_FALSE(db.item(3));
    test_signature s;
    s.arguments = {8193, 2};
    s.result = 1;
    db.put(s, 3);
    auto first = std::dynamic_pointer_cast<test_signature>(db.item(3));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->arguments, s.arguments);
    first->result = 99;  // a caller's change stays its own
    auto second = std::dynamic_pointer_cast<test_signature>(db.item(3));
    EXPECT_NE(first, second);
    EXPECT_EQ(second->result, 1);
    s.result = 4;
    db.put(s, 3);  // a new put replaces the cached copy
    EXPECT_EQ(std::dynamic_pointer_cast<test_signature>(db.item(3))->result, 4);
}

TEST(sigdb, cache_is_emptied_after_more_than_512_entries) {
    sigdb &db = store();
    test_signature s;
    for (int32_t i = 1000; i < 1600; i++) {
        s.result = i;
        db.put(s, i);
    }
    db.reset_cache();
    for (int32_t i = 1000; i < 1513; i++) db.item(i);
    EXPECT_EQ(db.cached(), 513u);
    db.item(1000);  // cached: no change
    EXPECT_EQ(db.cached(), 513u);
    db.item(1600 - 1);  // not cached: the cache starts anew
    EXPECT_EQ(db.cached(), 1u);
    EXPECT_EQ(std::dynamic_pointer_cast<test_signature>(db.item(1234))->result, 1234);
}

}  // namespace
