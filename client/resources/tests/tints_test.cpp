/*
 * Holds tables of block states against the two colours block_tint_color() gives and the fluid kind
 * and height block_fluid() gives. Both take an id without a namespace as a "minecraft:" one and
 * give another namespace's block nothing special. Property values are text, so the tables also
 * cover missing, unreadable and out-of-range ones. The last check ties the two functions together
 * on a waterlogged block.
 */
#include "client/resources/tints.hpp"

#include <gtest/gtest.h>

namespace client::resources {
namespace {

TEST(Tints, ColoursByBlock) {
    struct Case {
        BlockStateDescription state;
        TintColours tint;
    };
    const Rgb white{255, 255, 255};
    const Rgb grass{145, 189, 89};
    const Rgb foliage{119, 171, 47};
    // The two colours may differ, as for pink_petals. The stem colours fit age * 32, 255 - age *
    // 8, age * 4, each held to 0..255: age 7 gives 224, 199, 28 and age 99 gives 255, 0, 255. A
    // missing or unreadable age counts as 0. The wire's red fits 255 * (0.4 + 0.6 * power / 15)
    // for powers 1 and 15, but power 0 has its own darker 77 instead of 102.
    const std::vector<Case> cases = {
        {{"minecraft:grass_block", {}}, {grass, grass}},
        {{"sugar_cane", {}}, {grass, grass}},
        {{"other:grass_block", {}}, {white, white}},
        {{"minecraft:Grass_block", {}}, {white, white}},
        {{"minecraft:oak_leaves", {{"waterlogged", "true"}}}, {foliage, foliage}},
        {{"minecraft:birch_leaves", {}}, {{128, 167, 85}, {128, 167, 85}}},
        {{"minecraft:spruce_leaves", {}}, {{97, 153, 97}, {97, 153, 97}}},
        {{"minecraft:water", {}}, {{63, 118, 228}, {63, 118, 228}}},
        {{"minecraft:lily_pad", {}}, {{32, 128, 48}, {32, 128, 48}}},
        {{"minecraft:pink_petals", {}}, {white, grass}},
        {{"minecraft:leaf_litter", {}}, {{123, 83, 52}, {123, 83, 52}}},
        {{"minecraft:attached_pumpkin_stem", {}}, {{224, 199, 28}, {224, 199, 28}}},
        {{"minecraft:melon_stem", {{"age", "7"}}}, {{224, 199, 28}, {224, 199, 28}}},
        {{"minecraft:melon_stem", {}}, {{0, 255, 0}, {0, 255, 0}}},
        {{"minecraft:pumpkin_stem", {{"age", "x"}}}, {{0, 255, 0}, {0, 255, 0}}},
        {{"minecraft:pumpkin_stem", {{"age", "99"}}}, {{255, 0, 255}, {255, 0, 255}}},
        {{"minecraft:redstone_wire", {{"power", "15"}}}, {{255, 51, 0}, {255, 51, 0}}},
        {{"minecraft:redstone_wire", {{"power", "1"}}}, {{112, 0, 0}, {112, 0, 0}}},
        {{"minecraft:redstone_wire", {{"power", "0"}}}, {{77, 0, 0}, {77, 0, 0}}},
        {{"minecraft:stone", {}}, {white, white}},
    };
    for (const Case& c : cases) EXPECT_EQ(block_tint_color(c.state), c.tint) << c.state.id;
}

TEST(Tints, Fluids) {
    struct Case {
        BlockStateDescription state;
        FluidKind kind;
        float height;
    };
    // Heights are in ninths of a block. Levels 1 to 7 give (8 - level) / 9, so level 3 is 5/9;
    // level 0, level 8 and a missing or unreadable level give the full 8/9.
    const float full = 8.0f / 9.0f;
    // A leading plus and leading zeros are read as part of the number, while "-1", a bare "+" and
    // 256 count as unreadable. Where a property is given twice the first one decides: levels 1 and
    // 5 give 7/9. Waterlogged must be exactly "true".
    const std::vector<Case> cases = {
        {{"minecraft:water", {{"level", "0"}}}, FluidKind::Water, full},
        {{"water", {{"level", "3"}}}, FluidKind::Water, 5.0f / 9.0f},
        {{"minecraft:water", {{"level", "8"}}}, FluidKind::Water, full},
        {{"minecraft:water", {{"level", "+2"}}}, FluidKind::Water, 6.0f / 9.0f},
        {{"minecraft:water", {{"level", "-1"}}}, FluidKind::Water, full},
        {{"minecraft:water", {{"level", "+"}}}, FluidKind::Water, full},
        {{"minecraft:water", {{"level", ""}}}, FluidKind::Water, full},
        {{"minecraft:water", {{"level", "256"}}}, FluidKind::Water, full},
        {{"minecraft:water", {{"level", "0007"}}}, FluidKind::Water, 1.0f / 9.0f},
        {{"minecraft:water", {}}, FluidKind::Water, full},
        {{"minecraft:lava", {{"level", "1"}, {"level", "5"}}}, FluidKind::Lava, 7.0f / 9.0f},
        {{"other:water", {}}, FluidKind::None, 0},
        {{"minecraft:kelp_plant", {}}, FluidKind::Water, full},
        {{"minecraft:bubble_column", {}}, FluidKind::Water, full},
        {{"minecraft:oak_stairs", {{"facing", "north"}, {"waterlogged", "true"}}},
         FluidKind::Water,
         full},
        {{"minecraft:oak_stairs", {{"waterlogged", "false"}, {"waterlogged", "true"}}},
         FluidKind::None,
         0},
        {{"minecraft:oak_stairs", {{"waterlogged", "TRUE"}}}, FluidKind::None, 0},
        {{"minecraft:stone", {}}, FluidKind::None, 0},
    };
    for (const Case& c : cases) {
        const FluidState f = block_fluid(c.state);
        EXPECT_EQ(f.kind, c.kind) << c.state.id;
        // An exact float comparison, so the height must come out to the same bits as a division by
        // 9.0f; multiplying by a rounded 1/9 could differ in the last one.
        EXPECT_EQ(f.height, c.height) << c.state.id;
    }
    // The water inside a waterlogged block does not colour the block itself, though block_fluid()
    // reports it.
    EXPECT_EQ(block_tint_color({"minecraft:oak_stairs", {{"waterlogged", "true"}}}), TintColours{});
}

}  // namespace
}  // namespace client::resources
