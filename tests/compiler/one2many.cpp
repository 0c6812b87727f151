// Paged relations: both directions agree with a plain model, across page chains, removals,
// a save and a reload in a new process; a save writes only the pages that changed.
#include "one2many.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <tuple>

#include "edbase.h"
#include "mgrs.h"
#include "object_file.h"
#include "page_mgr.h"
#include "runtime_environment.h"

namespace {

using model = std::set<std::pair<int32_t, int32_t>>;

const char *state_path = "rel_state.db";
const char *page_path = "rel_pages.db";
const char *owner_path = "rel_owner.db";

// The page manager is the shared one; its first use takes the paths of the database.
void fresh_store() {
    for (auto p : {state_path, page_path, owner_path}) unlink(p);
    mgrs::edbase().page_path1 = state_path;
    mgrs::edbase().page_path2 = page_path;
    mgrs::page_mgr().make(state_path, page_path);
}

// Many keys per slot and many values per key, so that chains grow long.
model sample_pairs(int n, unsigned seed) {
    std::mt19937 random(seed);
    model pairs;
    while (static_cast<int>(pairs.size()) < n)
        pairs.emplace(static_cast<int32_t>(random() % 700), static_cast<int32_t>(random() % 50000));
    return pairs;
}

void expect_equal(one2many &r, const model &pairs) {
    std::map<int32_t, std::vector<int32_t>> images, coimages;
    for (auto [x, y] : pairs) {
        images[x].push_back(y);
        coimages[y].push_back(x);
    }
    for (auto &[x, ys] : images) ASSERT_EQ(r.image_of(x), ys) << x;
    for (auto &[y, xs] : coimages) {
        std::sort(xs.begin(), xs.end());
        ASSERT_EQ(r.coimage_of(y), xs) << y;
    }
    EXPECT_TRUE(r.image_of(100000).empty());
    EXPECT_TRUE(r.coimage_of(-5).empty());
}

void save(one2many &r) {
    r.flush();
    {
        object_file owner(owner_path, object_file::truncate);
        owner.put(1, r);
        owner.close();
    }
    mgrs::page_mgr().save(state_path);
}

// A relation of the pairs, made with the modulus and saved.
void save_new(const model &pairs, int32_t modulus) {
    one2many r;
    r.make(modulus);
    for (auto [x, y] : pairs) r.put(x, y);
    save(r);
}

std::shared_ptr<one2many> reload() {
    mgrs::page_mgr().make(state_path, page_path);
    object_file owner(owner_path);
    auto r = std::dynamic_pointer_cast<one2many>(owner.item(1));
    owner.close();
    return r;
}

// Runs the check in a new process on the relation reloaded there. The check answers 0 when it
// held, else the number of the step that failed; a failed expectation fails the test as well.
template <class F> void expect_in_new_process(F check) {
    EXPECT_EXIT(
            {
                auto r = reload();
                if (!r) _exit(1);
                int failed_step = check(*r);
                _exit(failed_step != 0 ? failed_step : ::testing::Test::HasFailure() ? 100 : 0);
            },
            ::testing::ExitedWithCode(0), "");
}

TEST(one2many, thousands_of_pairs_agree_in_both_directions_after_removals) {
    fresh_store();
    one2many r;
    r.make(31);
    model pairs = sample_pairs(6000, 1);
    for (auto [x, y] : pairs) r.put(x, y);
    for (auto [x, y] : pairs) r.put(x, y);  // a pair put twice is kept once
    expect_equal(r, pairs);
    for (int32_t x = 0; x < 700; x += 3) {
        r.remove_all_from(x);
        std::erase_if(pairs, [x](auto p) { return p.first == x; });
    }
    int32_t y = pairs.begin()->second;
    r.remove_all_to(y);
    std::erase_if(pairs, [y](auto p) { return p.second == y; });
    expect_equal(r, pairs);
}

TEST(one2many, reloaded_in_a_new_process_equal_and_only_changed_pages_written) {
    fresh_store();
    model pairs = sample_pairs(20000, 2);
    save_new(pairs, 51);
    expect_in_new_process([&](one2many &r) {
        expect_equal(r, pairs);
        if (::testing::Test::HasFailure()) return 2;
        r.flush();
        if (mgrs::page_mgr().dirty_count() != 0) return 3;  // read, nothing changed
        r.put(5, 999999);
        r.flush();
        // One page of the key's chain and one of the value's chain.
        if (mgrs::page_mgr().dirty_count() != 2) return 4;
        save(r);
        return 0;
    });
    auto r = reload();
    ASSERT_TRUE(r);
    pairs.emplace(5, 999999);
    expect_equal(*r, pairs);
}

// An image set to what it was changes no pair and no page; set to another, the pairs gone are
// removed and the new ones put, in both directions.
TEST(one2many, set_image_touches_only_the_pairs_that_differ) {
    fresh_store();
    model pairs = sample_pairs(3000, 5);
    save_new(pairs, 7);
    expect_in_new_process([&](one2many &r) {
        for (int32_t x = 0; x < 700; x++) r.set_image(x, r.image_of(x));
        r.flush();
        if (r.changed() || mgrs::page_mgr().dirty_count() != 0) return 2;
        std::vector<int32_t> kept = r.image_of(3);
        int32_t y = kept[kept.size() / 2];
        r.set_image(3, {1, y, 50001});
        model now = pairs;
        std::erase_if(now, [](auto p) { return p.first == 3; });
        now.insert({{3, 1}, {3, y}, {3, 50001}});
        expect_equal(r, now);
        return ::testing::Test::HasFailure() ? 3 : 0;
    });
}

// Each cycle retranslates a few classes: their pairs are forgotten and recorded anew, so the
// pages they share change size and move within the page file.
TEST(one2many, page_file_of_many_edit_cycles_stays_within_twice_a_fresh_one) {
    fresh_store();
    model pairs = sample_pairs(6000, 3);
    save_new(pairs, 31);
    std::mt19937 random(4);
    for (int cycle = 0; cycle < 100; cycle++) {
        auto r = reload();
        ASSERT_TRUE(r);
        for (int k = 0; k < 5; k++) {
            int32_t x = static_cast<int32_t>(random() % 700);
            r->remove_all_from(x);
            std::erase_if(pairs, [x](auto p) { return p.first == x; });
            for (int n = static_cast<int>(random() % 20); n > 0; n--) {
                int32_t y = static_cast<int32_t>(random() % 50000);
                r->put(x, y);
                pairs.emplace(x, y);
            }
        }
        save(*r);
    }
    auto edited = reload();
    ASSERT_TRUE(edited);
    expect_equal(*edited, pairs);
    auto edited_size = std::filesystem::file_size(page_path);
    fresh_store();
    save_new(pairs, 31);
    EXPECT_LE(edited_size, 2 * std::filesystem::file_size(page_path));
}

TEST(one2many, full_page_overflows_and_freed_numbers_are_reused) {
    fresh_store();
    page_mgr &pm = mgrs::page_mgr();
    EXPECT_EQ(pm.new_page(), 1);
    EXPECT_EQ(pm.new_page(), 2);
    EXPECT_EQ(pm.new_page(), 3);
    pm.free_page(2);
    EXPECT_EQ(pm.new_page(), 2);

    pages p;
    p.make(7);
    EXPECT_EQ(p.hash(3), 3);
    EXPECT_EQ(p.hash(10), 3);
    EXPECT_EQ(p.hash(-3), 3);
    for (int32_t i = 0; i < 129; i++) p.put(7 * i, i);  // one slot
    const auto &first = p.page_for(0);
    ASSERT_TRUE(first->overflow);
    EXPECT_EQ(first->count, 128);
    EXPECT_EQ(first->overflow->count, 1);
    int32_t spilled = first->overflow->pagenr;
    p.remove(7 * 128, 128);
    EXPECT_FALSE(first->overflow);
    EXPECT_EQ(pm.new_page(), spilled);
    for (int32_t i = 0; i < 128; i++) p.remove(7 * i, i);
    EXPECT_FALSE(p.page_for(0));
    EXPECT_TRUE(p.item(0).empty());
}

std::vector<int32_t> chain_counts(const pages &p, int32_t x) {
    std::vector<int32_t> counts;
    for (const page *q = p.page_for(x).get(); q; q = q->overflow.get()) counts.push_back(q->count);
    return counts;
}

// One key with thousands of values keeps them in one long chain: a new pair goes to the first
// page with room, a page that empties leaves the chain and its number is taken again, and the
// values agree with a model through removals, puts and a growth of the directory.
TEST(one2many, long_chain_of_one_key_fills_its_first_page_with_room) {
    fresh_store();
    pages p;
    p.make(31);
    for (int32_t v = 0; v < 3000; v++) p.put(31, v);
    std::vector<int32_t> full(23, page::capacity);
    full.push_back(3000 - 23 * page::capacity);
    EXPECT_EQ(chain_counts(p, 31), full);

    for (int32_t v = 200; v < 260; v++) p.remove(31, v);  // 56 from the second page, 4 from the third
    p.put(31, 5000);
    p.put(31, 5001);
    p.put(31, 5000);  // held already
    auto counts = chain_counts(p, 31);
    EXPECT_EQ(counts[1], page::capacity - 56 + 2);
    EXPECT_EQ(counts[2], page::capacity - 4);
    EXPECT_EQ(p.size(), 3000 - 60 + 2);

    int32_t fourth = p.page_for(31)->overflow->overflow->overflow->pagenr;
    for (int32_t v = 3 * page::capacity; v < 4 * page::capacity; v++) p.remove(31, v);
    EXPECT_EQ(chain_counts(p, 31).size(), 23u);
    EXPECT_EQ(mgrs::page_mgr().new_page(), fourth);

    std::set<int32_t> values;
    for (int32_t v : p.item(31)) values.insert(v);
    std::mt19937 random(5);
    for (int i = 0; i < 20000; i++) {
        int32_t v = static_cast<int32_t>(random() % 6000);
        if (random() % 3 == 0) {
            p.remove(31, v);
            values.erase(v);
        } else {
            p.put(31, v);
            values.insert(v);
        }
    }
    EXPECT_EQ(p.item(31), std::vector<int32_t>(values.begin(), values.end()));
    EXPECT_EQ(p.size(), static_cast<int32_t>(values.size()));
    for (int32_t v : values) p.remove(31, v);
    EXPECT_FALSE(p.page_for(31));
}

TEST(one2many, remove_class_takes_every_pair_of_the_class_code) {
    fresh_store();
    one2many r;
    r.make(5);
    const int32_t k = 17, seed = 3 * 8192 + k;
    model pairs = {{k, 40}, {41, k}, {seed, 42}, {43, seed}, {44, 45}, {46, 8192 + 5}};
    for (auto [x, y] : pairs) r.put(x, y);
    r.remove_class(k);
    expect_equal(r, {{44, 45}, {46, 8192 + 5}});
}

// Seeds of many classes, a few pairs each: the directory grows with the relation, so that
// no chain is much longer than a page, and the pairs survive every growth, a save and a reload.
TEST(one2many, directory_grows_with_the_relation_and_keeps_chains_short) {
    fresh_store();
    model pairs;
    for (int32_t cls = 1; cls <= 4000; cls++)
        for (int32_t name = 1; name <= 10; name++) pairs.emplace(name * 8192 + cls, name * 8192 + cls % 10 + 1);
    one2many r;
    r.make(3);
    for (auto [x, y] : pairs) r.put(x, y);
    EXPECT_EQ(r.image->size(), 40000);
    EXPECT_EQ(r.coimage->size(), 40000);
    EXPECT_GE(r.image->modulus * page::capacity, 40000);
    size_t longest = 0;
    for (const auto &first : r.image->slots) {
        size_t n = 0;
        for (const page *p = first.get(); p; p = p->overflow.get()) n++;
        longest = std::max(longest, n);
    }
    EXPECT_LE(longest, 3u);
    expect_equal(r, pairs);
    save(r);
    auto reloaded = reload();
    ASSERT_TRUE(reloaded);
    EXPECT_EQ(reloaded->image->size(), 40000);
    expect_equal(*reloaded, pairs);
}

// Pairs put in random order, one key with enough values for a long chain, the last put
// growing the directory from 127 to 255 slots: the growth leaves the pages that ascending
// puts into a directory of 255 slots make, down to each page's stored search result (only
// the page numbers differ, the grown one reusing freed ones, but they ascend in the same order).
TEST(one2many, a_grown_directory_holds_the_pages_of_ascending_puts_into_its_final_size) {
    fresh_store();
    const int hot = 1500, all = 127 * page::capacity + 1;
    model pairs = sample_pairs(all - hot, 11);
    for (int32_t y = 0; y < hot; y++) pairs.emplace(5, 100000 + y);
    std::vector<std::pair<int32_t, int32_t>> shuffled(pairs.begin(), pairs.end());
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(3));
    pages grown;
    grown.make(3);
    for (auto [x, y] : shuffled) grown.put(x, y);
    ASSERT_EQ(grown.modulus, 255);
    pages direct;
    direct.make(255);
    for (auto [x, y] : pairs) direct.put(x, y);
    size_t longest = 0;
    std::vector<std::tuple<int32_t, int32_t, size_t>> grown_order, direct_order;  // number, slot, place
    for (int32_t s = 0; s < grown.modulus; s++) {
        const page *a = grown.slots[s].get(), *b = direct.slots[s].get();
        for (size_t n = 1; a || b; n++, a = a->overflow.get(), b = b->overflow.get()) {
            ASSERT_TRUE(a && b) << "slot " << s << " page " << n;
            grown_order.emplace_back(a->pagenr, s, n);
            direct_order.emplace_back(b->pagenr, s, n);
            EXPECT_EQ(a->count, b->count) << "slot " << s << " page " << n;
            EXPECT_EQ(a->data, b->data) << "slot " << s << " page " << n;
            EXPECT_EQ(a->index, b->index) << "slot " << s << " page " << n;
            EXPECT_EQ(a->found, b->found) << "slot " << s << " page " << n;
            longest = std::max(longest, n);
        }
    }
    EXPECT_GE(longest, 12u);
    std::sort(grown_order.begin(), grown_order.end());
    std::sort(direct_order.begin(), direct_order.end());
    for (size_t i = 0; i < grown_order.size(); i++)
        EXPECT_EQ(std::get<1>(grown_order[i]) * 1000 + std::get<2>(grown_order[i]),
                  std::get<1>(direct_order[i]) * 1000 + std::get<2>(direct_order[i]))
                << "page made " << i << "th";
}

}  // namespace
