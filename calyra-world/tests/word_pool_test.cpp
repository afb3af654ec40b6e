// Dropped section words wait for the next sections of their length, and a
// storage built on them reads as freshly made.
#include "calyra-world/word_pool.hpp"
#include "calyra-world/palette.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace calyra_world {
namespace {

TEST(WordPool, DroppedWordsServeTheNextStorageOfTheirLength) {
    const std::uint64_t* first = nullptr;
    {
        auto s = bit_storage_new(4, PalettedContainer::block_positions, std::nullopt);
        ASSERT_TRUE(s);
        first = s->data.data();
        for (std::uint32_t i = 0; i < s->size; ++i) s->set(i, 0xF);
    }
    const std::size_t kept = word_pool::kept_bytes();
    EXPECT_GE(kept, 256 * sizeof(std::uint64_t));
    // Another length does not take them.
    auto other = bit_storage_new(5, PalettedContainer::block_positions, std::nullopt);
    ASSERT_TRUE(other);
    EXPECT_NE(other->data.data(), first);
    auto again = bit_storage_new(4, PalettedContainer::block_positions, std::nullopt);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->data.data(), first);
    EXPECT_EQ(word_pool::kept_bytes(), kept - 256 * sizeof(std::uint64_t));
    for (std::uint32_t i = 0; i < again->size; ++i) ASSERT_EQ(again->get(i), 0u) << i;
}

TEST(WordPool, KeepsNoMoreThanItsLimit) {
    // Enough sections of the widest pooled length to pass the limit twice.
    constexpr std::size_t kWords = word_pool::kMaxPooledWords;
    const std::size_t count = 2 * word_pool::kMaxKeptBytes / (kWords * sizeof(std::uint64_t));
    {
        std::vector<Words> held;
        for (std::size_t i = 0; i < count; ++i) held.emplace_back(kWords, i);
    }
    EXPECT_LE(word_pool::kept_bytes(), word_pool::kMaxKeptBytes);
    EXPECT_GE(word_pool::kept_bytes(), word_pool::kMaxKeptBytes - kWords * sizeof(std::uint64_t));
    // Longer arrays are never kept.
    const std::size_t before = word_pool::kept_bytes();
    { Words long_one(kWords + 1, 7); }
    EXPECT_EQ(word_pool::kept_bytes(), before);
}

}  // namespace
}  // namespace calyra_world
