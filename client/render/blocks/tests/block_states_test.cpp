/*
 * Checks the descriptions of block states by id, singly through `describe_block_state` and as a
 * whole list through `describe_block_states`, and that both agree.
 */
#include "client/render/blocks/block_states.hpp"

#include "blocks/block_state.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace client::render {
namespace {

TEST(BlockStateDescriptions, AirAndTheIdsBeyondTheCatalogue) {
    const BlockStateDescription air{"minecraft:air", {}, true};
    EXPECT_EQ(describe_block_state(0), air);
    // Ids start at 0, so the count itself is the first id past the end; it and the largest 16-bit
    // id both read as air.
    EXPECT_EQ(describe_block_state(blocks::BLOCK_STATE_COUNT), air);
    EXPECT_EQ(describe_block_state(65535), air);
    EXPECT_EQ(describe_block_state(1).name, "minecraft:stone");
    EXPECT_FALSE(describe_block_state(1).is_air);
}

TEST(BlockStateDescriptions, EveryStateInIdOrderWithSortedProperties) {
    const auto all = describe_block_states();
    ASSERT_EQ(all.size(), blocks::BLOCK_STATE_COUNT);
    EXPECT_EQ(all[7], describe_block_state(7));
    std::size_t airs = 0;
    const BlockStateDescription* stairs = nullptr;
    for (const auto& d : all) {
        // The bool adds 0 or 1, which makes this a count.
        airs += d.is_air;
        EXPECT_TRUE(std::is_sorted(d.properties.begin(), d.properties.end())) << d.name;
        // Points into `all`, which stays unchanged while the pointer is used.
        if (!stairs && d.name == "minecraft:oak_stairs") stairs = &d;
    }
    EXPECT_EQ(airs, 3u);  // air, cave_air, void_air
    ASSERT_NE(stairs, nullptr);
    std::vector<std::string> names;
    for (const auto& [name, value] : stairs->properties) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"facing", "half", "shape", "waterlogged"}));
}

}  // namespace
}  // namespace client::render
