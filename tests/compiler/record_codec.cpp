// The record codec: graphs with sharing and cycles come back equal; damaged bytes are refused.
#include "record_codec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

struct node : persistent {
    int32_t key = 0;
    std::string label;
    std::shared_ptr<node> left, right;
    double weight = 0;
    bool marked = false;
    const char *class_name() const override { return "test_node"; }
    void write(record_writer &w) const override {
        w.integer(key);
        w.string(label);
        w.ref(left);
        w.boolean(marked);
        w.ref(right);
        w.real(weight);
    }
    void read(record_reader &r) override {
        key = r.integer();
        label = r.string();
        r.ref(left);
        marked = r.boolean();
        r.ref(right);
        weight = r.real();
    }
};
persistent_class<node> registered("test_node", "key label left marked right weight");

// A list of integers and the next list.
struct codes : persistent {
    std::vector<int32_t> list;
    std::shared_ptr<codes> next;
    const char *class_name() const override { return "test_codes"; }
    void write(record_writer &w) const override {
        w.integers(list);
        w.ref(next);
    }
    void read(record_reader &r) override {
        list = r.integers();
        r.ref(next);
    }
};
persistent_class<codes> registered_codes("test_codes", "list next");

// A class table held in memory, as a file's would be.
struct memory_table {
    std::map<std::string, std::pair<int32_t, std::string>> by_name;
    class_table table{[this](const std::string &name, const std::string &layout) {
                          auto [it, fresh] =
                                  by_name.try_emplace(name, static_cast<int32_t>(by_name.size() + 2), layout);
                          return it->second.first;
                      },
                      [this](int32_t id) {
                          for (auto &[name, entry] : by_name)
                              if (entry.first == id) return std::make_pair(name, entry.second);
                          return std::make_pair(std::string(), std::string());
                      }};
};

std::shared_ptr<node> sample() {
    auto root = std::make_shared<node>();
    auto shared = std::make_shared<node>();
    root->key = 7;
    root->label = "root with text";
    root->weight = -2.5;
    shared->key = -1;
    shared->label = "";
    shared->marked = true;
    shared->left = root;  // a cycle back to the root
    root->left = shared;
    root->right = shared;  // the same object reached twice
    return root;
}

TEST(record_codec, graph_with_sharing_and_cycle_comes_back) {
    memory_table classes;
    auto root = sample();
    auto bytes = record_writer(classes.table).encode(*root);
    auto back =
            std::dynamic_pointer_cast<node>(record_reader(classes.table).decode(bytes.data(), bytes.size()));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->key, 7);
    EXPECT_EQ(back->label, "root with text");
    EXPECT_EQ(back->weight, -2.5);
    ASSERT_TRUE(back->left);
    EXPECT_EQ(back->left, back->right);
    EXPECT_EQ(back->left->left, back);
    EXPECT_TRUE(back->left->marked);
    EXPECT_EQ(back->left->key, -1);
    EXPECT_FALSE(back->left->right);
    root->left->left.reset();
    back->left->left.reset();
}

// Objects are numbered in the order a queue of first references meets them, and a second
// encoding of the same graph, also after one that raised halfway, gives the same bytes.
TEST(record_codec, objects_numbered_breadth_first_and_encodings_repeat) {
    memory_table classes;
    std::vector<std::shared_ptr<node>> v(6);
    for (int i = 0; i < 6; i++) {
        v[i] = std::make_shared<node>();
        v[i]->key = 10 * i;
    }
    v[0]->left = v[1];
    v[0]->right = v[2];
    v[1]->left = v[3];
    v[1]->right = v[4];
    v[2]->left = v[4];  // shared
    v[2]->right = v[5];
    auto bytes = record_writer(classes.table).encode(*v[0]);
    // Each entry: class id, key, empty label, left, marked, right, weight: 29 bytes, 32 padded.
    ASSERT_EQ(bytes.size(), 12u + 6 * 32 + 4);
    auto word = [&](size_t at) {
        return int32_t(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24);
    };
    EXPECT_EQ(word(0), 6);
    const int32_t keys[] = {0, 10, 20, 30, 40, 50};
    const int32_t lefts[] = {2, 4, 5, 0, 0, 0}, rights[] = {3, 5, 6, 0, 0, 0};
    for (size_t i = 0; i < 6; i++) {
        size_t entry = 12 + 32 * i;
        EXPECT_EQ(word(entry + 4), keys[i]) << i;
        EXPECT_EQ(word(entry + 12), lefts[i]) << i;
        EXPECT_EQ(word(entry + 17), rights[i]) << i;
    }
    EXPECT_EQ(record_writer(classes.table).encode(*v[0]), bytes);

    struct failing : record_sink {
        void begin(int32_t, int32_t) override { throw std::runtime_error("disk full"); }
        void write(const uint8_t *, size_t) override {}
    } sink;
    EXPECT_THROW(record_writer(classes.table).encode(*v[2], sink), std::runtime_error);
    EXPECT_EQ(record_writer(classes.table).encode(*v[0]), bytes);
}

TEST(record_codec, every_damage_is_refused) {
    memory_table classes;
    auto root = sample();
    auto bytes = record_writer(classes.table).encode(*root);
    root->left->left.reset();
    // The object file keeps the size fields of the head; every other byte is the codec's.
    for (size_t i = 0; i < bytes.size(); i++) {
        if (i >= 4 && i < 12) continue;
        auto damaged = bytes;
        damaged[i] ^= 0x10;
        EXPECT_THROW(record_reader(classes.table).decode(damaged.data(), damaged.size()), damaged_record)
                << i;
    }
    for (size_t n = 0; n < bytes.size(); n += 4)
        EXPECT_THROW(record_reader(classes.table).decode(bytes.data(), n), damaged_record) << n;
}

// A record several times the reader's window, read from a source in pieces: references forward
// past objects not yet made, out of their numbers' order, and back; a string longer than the window.
TEST(record_codec, large_record_read_in_pieces_comes_back_and_late_damage_is_refused) {
    memory_table classes;
    constexpr int n = 5000;
    std::vector<std::shared_ptr<node>> nodes(n);
    for (auto &v : nodes) v = std::make_shared<node>();
    for (int i = 0; i < n; i++) {
        nodes[i]->key = i;
        nodes[i]->label = "node " + std::to_string(i);
        // Links go only to later nodes, so a graph dropped half made leaves no cycle behind.
        if (i + 1 < n) nodes[i]->left = nodes[i + 1];
        if (i + 1 < n) nodes[i]->right = nodes[i + 1 + (i * 7919 + 13) % (n - i - 1)];
    }
    nodes[n / 2]->label = std::string(200000, 'x') + "end";
    auto bytes = record_writer(classes.table).encode(*nodes[0]);
    struct pieces : record_source {
        const uint8_t *at;
        size_t largest = 0;
        explicit pieces(const uint8_t *at) : at(at) {}
        void read(uint8_t *out, size_t k) override {
            std::memcpy(out, at, k);
            at += k;
            largest = std::max(largest, k);
        }
    };
    pieces from(bytes.data() + 12);
    auto back = std::dynamic_pointer_cast<node>(
            record_reader(classes.table).decode(static_cast<int32_t>(n), bytes.size(), from));
    ASSERT_TRUE(back);
    EXPECT_LE(from.largest, 65536u);
    std::vector<std::shared_ptr<node>> read_back;
    for (auto v = back; v; v = v->left) read_back.push_back(v);
    ASSERT_EQ(read_back.size(), static_cast<size_t>(n));
    for (int i = 0; i < n; i++) {
        EXPECT_EQ(read_back[i]->key, i);
        if (i + 1 < n) EXPECT_EQ(read_back[i]->right, read_back[i + 1 + (i * 7919 + 13) % (n - i - 1)]) << i;
    }
    EXPECT_EQ(read_back[n / 2]->label, nodes[n / 2]->label);
    // A byte flipped in the last block is found only when the check value is in.
    auto damaged = bytes;
    damaged[damaged.size() - 8] ^= 0x01;
    pieces late(damaged.data() + 12);
    EXPECT_THROW(record_reader(classes.table).decode(static_cast<int32_t>(n), damaged.size(), late),
                 damaged_record);
}

// The whole record, made in one walk, holds the very bytes that the two walks hand to a sink;
// lists come back whole, also one longer than the reader's window, read in pieces.
TEST(record_codec, whole_and_streamed_encodings_agree_and_lists_come_back) {
    memory_table classes;
    std::vector<std::shared_ptr<codes>> chain(4);
    for (auto &c : chain) c = std::make_shared<codes>();
    chain[0]->list = {3, -7, 1 << 30};
    chain[2]->list.resize(40000);
    for (size_t i = 0; i < chain[2]->list.size(); i++)
        chain[2]->list[i] = static_cast<int32_t>(i * 2654435761u);
    chain[3]->list = {42};
    for (size_t i = 0; i + 1 < chain.size(); i++) chain[i]->next = chain[i + 1];
    auto whole = record_writer(classes.table).encode(*chain[0]);
    struct collected : record_sink {
        std::vector<uint8_t> bytes;
        int32_t objects = 0, length = 0;
        void begin(int32_t n, int32_t total) override { objects = n, length = total; }
        void write(const uint8_t *data, size_t n) override { bytes.insert(bytes.end(), data, data + n); }
    } sink;
    record_writer(classes.table).encode(*chain[0], sink);
    EXPECT_EQ(sink.objects, 4);
    ASSERT_EQ(static_cast<size_t>(sink.length), whole.size());
    EXPECT_TRUE(std::equal(sink.bytes.begin(), sink.bytes.end(), whole.begin() + 12, whole.end()));
    EXPECT_EQ(whole[0], 4);
    struct pieces : record_source {
        const uint8_t *at;
        explicit pieces(const uint8_t *at) : at(at) {}
        void read(uint8_t *out, size_t k) override {
            std::memcpy(out, at, k);
            at += k;
        }
    } from(whole.data() + 12);
    for (auto back : {record_reader(classes.table).decode(whole.data(), whole.size()),
                      record_reader(classes.table).decode(4, whole.size(), from)}) {
        std::vector<std::shared_ptr<codes>> read_back;
        for (auto c = std::dynamic_pointer_cast<codes>(back); c; c = c->next) read_back.push_back(c);
        ASSERT_EQ(read_back.size(), chain.size());
        for (size_t i = 0; i < chain.size(); i++) EXPECT_EQ(read_back[i]->list, chain[i]->list) << i;
    }
    // A record is the graph's encoding only while every word of the graph stays.
    EXPECT_TRUE(record_writer(classes.table).same_record(*chain[0], whole));
    chain[3]->list[0] = 43;
    EXPECT_FALSE(record_writer(classes.table).same_record(*chain[0], whole));
    chain[3]->list = {42, 0};
    EXPECT_FALSE(record_writer(classes.table).same_record(*chain[0], whole));
    chain[3]->list = {42};
    chain[3]->next = chain[1];
    EXPECT_FALSE(record_writer(classes.table).same_record(*chain[0], whole));
    chain[3]->next.reset();
    EXPECT_TRUE(record_writer(classes.table).same_record(*chain[0], whole));
}

TEST(record_codec, class_of_another_layout_or_unknown_is_refused) {
    memory_table classes;
    auto root = sample();
    auto bytes = record_writer(classes.table).encode(*root);
    root->left->left.reset();
    classes.by_name["test_node"].second = "key label";
    EXPECT_THROW(record_reader(classes.table).decode(bytes.data(), bytes.size()), damaged_record);
    classes.by_name.clear();
    EXPECT_THROW(record_reader(classes.table).decode(bytes.data(), bytes.size()), damaged_record);
}

}  // namespace
