// The signature store: records under indexes, each decoded once in a run and shared by its
// readers until it is stored again.
#include "sigdb.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <random>
#include <set>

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

TEST(sigdb, put_then_item_gives_the_record_decoded_once_and_nothing_for_an_empty_index) {
    sigdb &db = store();
    EXPECT_FALSE(db.item(3));
    test_signature s;
    s.arguments = {8193, 2};
    s.result = 1;
    db.put(s, 3);
    auto first = std::dynamic_pointer_cast<const test_signature>(db.item(3));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->arguments, s.arguments);
    EXPECT_EQ(first->result, 1);
    EXPECT_EQ(db.item(3), first);  // decoded once, then shared
    s.result = 4;
    db.put(s, 3);  // a new put replaces the decoded copy
    EXPECT_EQ(std::dynamic_pointer_cast<const test_signature>(db.item(3))->result, 4);
    EXPECT_EQ(first->result, 1);  // an earlier reader keeps what it read
}

TEST(sigdb, every_record_read_stays_decoded_for_the_run) {
    sigdb &db = store();
    test_signature s;
    for (int32_t i = 1000; i < 1600; i++) {
        s.result = i;
        db.put(s, i);
    }
    size_t before = db.cached();
    for (int32_t i = 1000; i < 1600; i++) db.item(i);
    EXPECT_EQ(db.cached(), before + 600);
    for (int32_t i = 1000; i < 1600; i++)
        EXPECT_EQ(std::dynamic_pointer_cast<const test_signature>(db.item(i))->result, i);
    EXPECT_EQ(db.cached(), before + 600);
}

// A thousand indexes at random, many of them seeds of one class: a store again of every third
// leaves the others decoded, each the same object as before, and the ones stored again give
// their new records.
TEST(sigdb, a_store_again_drops_only_its_own_decoded_copy) {
    sigdb &db = store();
    test_signature s;
    std::minstd_rand random(36);
    std::set<int32_t> distinct;
    while (distinct.size() < 1000) distinct.insert(static_cast<int32_t>(random() % 6000 * 8192 + random() % 40 + 1));
    std::vector<int32_t> indexes(distinct.begin(), distinct.end());
    std::shuffle(indexes.begin(), indexes.end(), random);
    std::vector<std::shared_ptr<const persistent>> read;
    for (int32_t index : indexes) {
        s.result = index;
        db.put(s, index);
        read.push_back(db.item(index));
    }
    for (size_t i = 0; i < indexes.size(); i += 3) {
        s.result = -indexes[i];
        db.put(s, indexes[i]);
    }
    for (size_t i = 0; i < indexes.size(); i++) {
        auto now = std::dynamic_pointer_cast<const test_signature>(db.item(indexes[i]));
        if (i % 3 == 0)
            EXPECT_EQ(now->result, -indexes[i]);
        else
            EXPECT_EQ(now, read[i]) << "index " << indexes[i];
    }
}

}  // namespace
