/*
 * Checks which fluid a block state holds, by comparing the state lookup with expected kind, amount
 * and falling flag. Fixed ids cover the water and lava levels, whole state ranges cover kinds that
 * are always wet or dry, and a pass over every state ties the waterlogged property to both its
 * table and the fluid.
 */
#include "blocks/fluid.hpp"

#include "blocks/block_definition.hpp"
#include "blocks/format.hpp"
#include "blocks/tests/helpers.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <set>

namespace blocks {
namespace {

using test::kind_of;
using test::state;
using test::state_of;

constexpr FluidState EMPTY{};
constexpr FluidState FULL_WATER{FluidKind::Water, 8, false};

TEST(Fluid, WaterAndLavaByLevel) {
    struct Case {
        std::uint32_t id;
        FluidState fluid;
    };
    // Water states start at 86 and lava states at 102, one per level. Levels 0 to 7 hold 8 minus
    // the level, so 86 + 1 gives 7 and 102 + 7 gives 1.
    const Case cases[] = {
        {86, FULL_WATER},
        {87, {FluidKind::Water, 7, false}},
        {93, {FluidKind::Water, 1, false}},
        {102, {FluidKind::Lava, 8, false}},
        {109, {FluidKind::Lava, 1, false}},
    };
    for (const Case& c : cases) EXPECT_EQ(fluid_state_of_block_state(state(c.id)), c.fluid) << c.id;
    // Levels 8 to 15 are a falling column: the fluid fills the block.
    for (std::uint32_t level = 8; level < 16; ++level) {
        // Only the falling flag tells these from a level 0 state, which also has amount 8.
        EXPECT_EQ(fluid_state_of_block_state(state(86 + level)),
                  (FluidState{FluidKind::Water, 8, true}))
            << level;
        EXPECT_EQ(fluid_state_of_block_state(state(102 + level)),
                  (FluidState{FluidKind::Lava, 8, true}))
            << level;
    }
}

TEST(Fluid, KindsThatStandInWaterAndDryOnes) {
    for (const char* id : {"seagrass", "tall_seagrass", "kelp", "kelp_plant", "bubble_column"}) {
        for (BlockState s : block_kind_state_range(kind_of(id)))
            EXPECT_EQ(fluid_state_of_block_state(s), FULL_WATER) << id;
    }
    for (const char* id : {"air", "stone", "dried_kelp_block", "blue_ice", "void_air", "cave_air",
                           "water_cauldron"}) {
        for (BlockState s : block_kind_state_range(kind_of(id)))
            EXPECT_EQ(fluid_state_of_block_state(s), EMPTY) << id;
    }
    EXPECT_EQ(fluid_state_of_block_state(state(state_of("conduit", {{"waterlogged", "true"}}))),
              FULL_WATER);
    EXPECT_EQ(fluid_state_of_block_state(state(state_of("conduit", {{"waterlogged", "false"}}))),
              EMPTY);
}

// A state with "waterlogged" holds water exactly when it is waterlogged,
// whatever its other values; the table says which.
TEST(Fluid, WaterloggedStatesFollowTheirValue) {
    // A set, because many states share one kind and each kind must count once.
    std::set<std::uint32_t> kinds;
    for (std::uint32_t id = 0; id < BLOCK_STATE_COUNT; ++id) {
        const BlockDefinition d = block_state_definition(state(id));
        auto waterlogged = d.get_property("waterlogged");
        // The table holds 0 for no such property, 1 for true and 2 for false.
        ASSERT_EQ(WATERLOGGED_TABLE[id], !waterlogged ? 0 : *waterlogged == "true" ? 1 : 2) << id;
        // A state without the property may still hold fluid, as state 87 does with amount 7, so
        // the rule below can't be applied to it.
        if (!waterlogged) continue;
        kinds.insert(kind_number(d.block_kind()));
        ASSERT_EQ(fluid_state_of_block_state(state(id)),
                  *waterlogged == "true" ? FULL_WATER : EMPTY)
            << id;
    }
    // Without this count the loop would also pass if neither the lookup nor the table knew of any
    // waterlogged state.
    EXPECT_EQ(kinds.size(), 429u);
}

TEST(Fluid, DebugForms) {
    EXPECT_EQ(fmt::format("{}", FULL_WATER),
              "FluidState { kind: Water, amount: 8, falling: false }");
    EXPECT_EQ(fmt::format("{:#}", EMPTY),
              "FluidState {\n    kind: Empty,\n    amount: 0,\n    falling: false,\n}");
    EXPECT_EQ(fmt::format("{}", FluidKind::Lava), "Lava");
}

}  // namespace
}  // namespace blocks
