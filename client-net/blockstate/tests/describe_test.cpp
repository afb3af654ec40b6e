/*
 * Checks the lookup from block state id to description at its edges and over the whole table. One
 * test asks for single ids at the start of the range and past its end, the other fetches the full
 * range in one call and looks for rules that hold across it. Neither needs any setup.
 */
#include "client-net/blockstate/describe.hpp"

#include "blocks/block_state.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace client_net;

TEST(BlockStateDescriptionTest, AirAndTheIdsBeyondTheLast) {
    static_assert(blocks::BLOCK_STATE_COUNT == block_state_id_count);
    const BlockStateDescription air{"minecraft:air", {}, true};
    EXPECT_EQ(describe_block_state(0), air);
    // 32366 is the first id past the table and 65535 the largest the parameter can hold, so both
    // ends of the out-of-range span are tried.
    EXPECT_EQ(describe_block_state(32366), air);
    EXPECT_EQ(describe_block_state(65535), air);
    EXPECT_EQ(describe_block_state(1).name, "minecraft:stone");
    EXPECT_FALSE(describe_block_state(1).is_air);
}

TEST(BlockStateDescriptionTest, WholeTableInIdOrderWithSortedProperties) {
    const auto all = describe_block_states(0, 32365);
    ASSERT_EQ(all.size(), 32366u);
    EXPECT_TRUE(describe_block_states(5, 4).empty());
    EXPECT_EQ(describe_block_states(7, 7), (std::vector{describe_block_state(7)}));
    std::size_t airs = 0;
    const BlockStateDescription* stairs = nullptr;
    for (const auto& d : all) {
        // The flag adds as 0 or 1, which makes the sum a count.
        airs += d.is_air;
        EXPECT_TRUE(std::is_sorted(d.properties.begin(), d.properties.end())) << d.name;
        if (!stairs && d.name == "minecraft:oak_stairs") stairs = &d;
    }
    EXPECT_EQ(airs, 3u);  // air, cave_air, void_air
    ASSERT_NE(stairs, nullptr);
    std::vector<std::string> names;
    for (const auto& [name, value] : stairs->properties) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"facing", "half", "shape", "waterlogged"}));
}

}  // namespace
