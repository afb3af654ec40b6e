#include "platform/base/ordered_index.hpp"
#include "platform/base/shelf_packer.hpp"
#include "platform/base/stable_order.hpp"
#include "platform/base/text_hash.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Entries = std::vector<std::pair<std::string, int>>;

Entries entries(const platform::OrderedIndex<std::string, int>& index) {
    Entries out;
    index.for_each([&](const std::string& key, int value) { out.emplace_back(key, value); });
    return out;
}

TEST(OrderedIndex, KeepsArrivalOrderThroughMovesReplacementsAndErasures) {
    platform::OrderedIndex<std::string, int> index;
    for (int i = 0; i < 6; ++i) index.append("k" + std::to_string(i), i);
    index.append("k1", 10);  // moves to the end
    index.put("k2", 20);     // stays where it is
    // Erasing most entries closes the holes; what is left keeps its order.
    for (const char* key : {"k0", "k3", "k4"}) EXPECT_TRUE(index.erase(key));
    EXPECT_FALSE(index.erase("k0"));
    index.find_or_add("k6") = 6;

    EXPECT_EQ(entries(index), (Entries{{"k2", 20}, {"k5", 5}, {"k1", 10}, {"k6", 6}}));
    EXPECT_EQ(index.size(), 4u);
    ASSERT_NE(index.find("k5"), nullptr);
    EXPECT_EQ(*index.find("k5"), 5);
    EXPECT_EQ(index.find("k3"), nullptr);

    // A copy owns its values.
    auto copy = index;
    *copy.find("k2") = 99;
    EXPECT_EQ(*index.find("k2"), 20);
    EXPECT_EQ(entries(copy).front(), (std::pair<std::string, int>{"k2", 99}));
}

TEST(StableOrder, SortsPositionsAndKeepsEqualOnesAsTheyCame) {
    const std::vector<int> keys{3, 1, 2, 1, 3, 0};
    const auto order = platform::stable_order(
        keys.size(), [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
    EXPECT_EQ(order, (std::vector<std::uint32_t>{5, 1, 3, 2, 0, 4}));
}

TEST(TextHash, SplitTextFindsTheJoinedKey) {
    platform::TextMap<int> map;
    map.emplace("minecraft:stick", 1);
    const platform::SplitText split{"minecraft:", "stick"};
    ASSERT_TRUE(map.find(split) != map.end());
    EXPECT_EQ(map.find(split)->second, 1);
    EXPECT_TRUE(map.find(platform::SplitText{"minecraft:", "stic"}) == map.end());
    EXPECT_TRUE(map.find(std::string_view("minecraft:stick")) != map.end());
    // A joined text longer than the stack buffer still hashes as one text.
    const std::string long_rest(300, 'a');
    map.emplace("minecraft:" + long_rest, 2);
    EXPECT_EQ(map.find(platform::SplitText{"minecraft:", long_rest})->second, 2);
}

// The order of the parts counts (the block positions' hash, built on this,
// shows the spread).
TEST(HashCombine, SwappedPartsAreAnotherHash) {
    EXPECT_NE(platform::hash_combine(platform::hash_combine(0, 1), 2),
              platform::hash_combine(platform::hash_combine(0, 2), 1));
}

TEST(ShelfPacker, NextFitFillsTheCurrentRowThenOpensOneBelowItsTallest) {
    platform::ShelfPacker p(10, 8, 2);
    EXPECT_EQ(p.place(4, 3), (platform::ShelfPlace{0, 2}));
    EXPECT_EQ(p.place(6, 1), (platform::ShelfPlace{4, 2}));  // exactly to the edge
    EXPECT_EQ(p.place(1, 2), (platform::ShelfPlace{0, 5}));  // below the row's tallest
    // Too tall for the current row: nothing changes, even with room below.
    const platform::ShelfPacker before = p;
    EXPECT_FALSE(p.place(2, 4));
    EXPECT_TRUE(p == before);
    EXPECT_FALSE(p.place(11, 1));
    EXPECT_EQ(p.place(9, 1), (platform::ShelfPlace{1, 5}));
    EXPECT_EQ(p.place(1, 1), (platform::ShelfPlace{0, 7}));
    p.fill();
    EXPECT_FALSE(p.place(0, 1));
    p.restart(0);
    EXPECT_EQ(p.place(10, 8), (platform::ShelfPlace{0, 0}));
}

TEST(ShelfPacker, SameHeightReturnsToTheFirstRowOfItsHeightWithRoom) {
    platform::ShelfPacker p(32, 100, 0, platform::ShelfPacker::Rows::SameHeight);
    EXPECT_EQ(p.place(16, 16), (platform::ShelfPlace{0, 0}));
    EXPECT_EQ(p.place(16, 32), (platform::ShelfPlace{0, 16}));
    EXPECT_EQ(p.place(16, 16), (platform::ShelfPlace{16, 0}));
    EXPECT_EQ(p.place(16, 16), (platform::ShelfPlace{0, 48}));  // the first row is full
    EXPECT_EQ(p.place(16, 32), (platform::ShelfPlace{16, 16}));
    EXPECT_EQ(p.bottom(), 64u);
    EXPECT_FALSE(p.place(16, 40));
}

}  // namespace
