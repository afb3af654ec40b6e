/*
 * Casts rays through small test worlds and checks where they stop: at a block face, at a fluid
 * surface, or nowhere. Most tests place a few blocks, build a request with ray and read the face,
 * block and location of the result. The others check the parts on their own: the choice of the
 * nearest face, clipping a single shape, the shape of a fluid, and the cells a moving box passes
 * through.
 */
#include "calyra-physics/collision/clip.hpp"

#include "calyra-physics/fluids/fluid_shape.hpp"
#include "calyra-physics/tests/test_world.hpp"

#include <gtest/gtest.h>

using namespace calyra_physics::collision;
using calyra_physics::testing::state;
using calyra_physics::testing::TestWorld;

namespace {

// Uses outlines; a test that needs another shape mode overwrites the field afterwards.
ClipRequest ray(Vec3 from, Vec3 to, ClipFluidMode fluid = ClipFluidMode::NoFluid) {
    return {from, to, ClipShapeMode::Outline, fluid};
}

TEST(NearestDirection, ZeroIsNorthAndTiesKeepTheEarlierFace) {
    EXPECT_EQ(nearest_direction({0, 0, 0}), Direction::North);
    EXPECT_EQ(nearest_direction({0, -2, 0}), Direction::Down);
    // Up and East fit equally well here, as do South and East below; East loses both ties because
    // it comes later.
    EXPECT_EQ(nearest_direction({1, 1, 0}), Direction::Up);
    EXPECT_EQ(nearest_direction({1, 0, 1}), Direction::South);
    EXPECT_EQ(nearest_direction({0.5, 0, -0.2}), Direction::East);
}

TEST(WorldClip, HitsTheFirstFace) {
    TestWorld world;
    world.set({0, 0, 0}, state("stone"));

    // A ray of no length misses even so, and reports the face that a zero vector gives.
    const auto same = world_clip(world, ray({0.5, 2.5, 0.5}, {0.5, 2.5, 0.5}));
    EXPECT_TRUE(same.miss);
    EXPECT_EQ(same.direction, Direction::North);
    EXPECT_EQ(same.location, (Vec3{0.5, 2.5, 0.5}));

    const auto down = world_clip(world, ray({0.5, 2.5, 0.5}, {0.5, 0.5, 0.5}));
    EXPECT_FALSE(down.miss);
    EXPECT_FALSE(down.inside);
    EXPECT_EQ(down.direction, Direction::Up);
    EXPECT_EQ(down.block_pos, (BlockPos{0, 0, 0}));
    EXPECT_EQ(down.location, (Vec3{0.5, 1, 0.5}));

    // Starting inside the block counts as a hit at once. The location lies 0.001 of the way along
    // the 2.5-long ray, at y 0.5025, and the face looks back against the upward travel.
    const auto out = world_clip(world, ray({0.5, 0.5, 0.5}, {0.5, 3, 0.5}));
    EXPECT_TRUE(out.inside);
    EXPECT_EQ(out.direction, Direction::Down);
    EXPECT_EQ(out.location, (Vec3{0.5, 0.5 + 0.001 * 2.5, 0.5}));

    // Past the block the ray misses; the miss names the end's block and the
    // face looking back along the ray.
    const auto miss = world_clip(world, ray({3.5, 0.5, 0.5}, {6.5, 0.5, -1.5}));
    EXPECT_TRUE(miss.miss);
    // Coordinates are floored, not truncated: z -1.5 lies in block -2.
    EXPECT_EQ(miss.block_pos, (BlockPos{6, 0, -2}));
    EXPECT_EQ(miss.direction, Direction::West);

    // Diagonal through empty cells to the stone's east face.
    const auto side = world_clip(world, ray({3.5, 2.0, 0.5}, {0.5, 0.0, 0.5}));
    EXPECT_FALSE(side.miss);
    EXPECT_EQ(side.direction, Direction::East);
    // The ray reaches x 1 after 2.5 / 3 of its length, at y 1/3, which is within the east face.
    EXPECT_DOUBLE_EQ(side.location.x, 1.0);
}

TEST(ClipShape, ShortSegmentsAndOffsetOutlines) {
    // The segment enters the block through its top, but at 2e-4 long it is too short to count as a
    // ray.
    EXPECT_FALSE(clip_shape(BLOCK(), {0.5, 2, 0.5}, {0.5, 2 - 2e-4, 0.5}, {0, 1, 0}));
    EXPECT_FALSE(clip_shape(EMPTY(), {0.5, 2, 0.5}, {0.5, 0, 0.5}, {0, 0, 0}));
    // Grass is moved by its offset at its position before the ray meets it.
    TestWorld world;
    world.set({0, 0, 0}, state("short_grass"));
    // At the origin the offset is -0.25, so the outline starts at 0.125 instead of 0.375. The ray
    // at 0.2 meets it only because of that move.
    const auto hit = world_clip(world, ray({0.2, 2, 0.2}, {0.2, -1, 0.2}));
    EXPECT_FALSE(hit.miss);
    EXPECT_DOUBLE_EQ(hit.location.y, 1.0125000029802322);
    ClipRequest through = ray({0.2, 2, 0.2}, {0.2, -1, 0.2});
    through.shape_mode = ClipShapeMode::Collision;
    EXPECT_TRUE(world_clip(world, through).miss);
}

TEST(WorldClip, FluidModes) {
    TestWorld world;
    world.set({0, 0, 0}, state("water", {{"level", "0"}}));
    world.set({2, 0, 0}, state("water", {{"level", "3"}}));
    world.set({4, 0, 0}, state("water", {{"level", "9"}}));
    world.set({6, 0, 0}, state("lava", {{"level", "0"}}));
    // Divided as floats and then widened; a double 8.0 / 9.0 differs by more than EXPECT_DOUBLE_EQ
    // allows.
    const double surface = double(8.0f / 9.0f);
    // The surface stands at the fluid's amount over 9. Level 0 holds 8, level 3 holds 5 and is no
    // source, so SourcesOnly passes through it.
    const struct {
        double x;
        ClipFluidMode mode;
        bool hit;
        double y;
    } rows[] = {
        {0.5, ClipFluidMode::NoFluid, false, 0},
        {0.5, ClipFluidMode::WaterOnly, true, surface},
        {0.5, ClipFluidMode::SourcesOnly, true, surface},
        {2.5, ClipFluidMode::SourcesOnly, false, 0},
        {2.5, ClipFluidMode::AnyFluid, true, double(5.0f / 9.0f)},
        // A falling column holds a full amount of fluid.
        {4.5, ClipFluidMode::WaterOnly, true, surface},
        {6.5, ClipFluidMode::WaterOnly, false, 0},
        {6.5, ClipFluidMode::AnyFluid, true, surface},
    };
    for (const auto& r : rows) {
        // Ends at 0.1, below every surface in the table, so a miss comes from the mode and not
        // from a short ray.
        const auto hit = world_clip(world, ray({r.x, 2, 0.5}, {r.x, 0.1, 0.5}, r.mode));
        EXPECT_EQ(!hit.miss, r.hit) << r.x << " " << int(r.mode);
        if (r.hit) {
            EXPECT_DOUBLE_EQ(hit.location.y, r.y) << r.x;
        }
    }
    // A waterlogged slab: the water's surface is met before the slab.
    TestWorld pond;
    pond.set({0, 0, 0}, state("oak_slab", {{"type", "bottom"}, {"waterlogged", "true"}}));
    EXPECT_DOUBLE_EQ(
        world_clip(pond, ray({0.5, 2, 0.5}, {0.5, 0.1, 0.5}, ClipFluidMode::AnyFluid)).location.y,
        surface);
    // Without fluids the ray goes on from 8 / 9 down to the slab's top.
    EXPECT_DOUBLE_EQ(world_clip(pond, ray({0.5, 2, 0.5}, {0.5, 0.1, 0.5})).location.y, 0.5);
}

TEST(FluidShape, NoFluidHasNoShape) {
    EXPECT_TRUE(is_empty(calyra_physics::fluids::fluid_shape({})));
    // An amount of 9 fills the cell, 9 / 9 = 1, and gives the plain cube.
    EXPECT_EQ(calyra_physics::fluids::fluid_shape({blocks::FluidKind::Water, 9, false}), BLOCK());
}

TEST(BlocksCrossedByMovement, ShortMovesGiveTheFinalBox) {
    const Aabb box{0.2, 0, 0.2, 0.8, 1.8, 0.8};
    // The box is 1.8 high from y 0, so it reaches into cells 0 and 1.
    const auto set = blocks_crossed_by_movement({0, 0, 0}, {0.5, 0, 0}, box);
    EXPECT_EQ(set, (BlockPosSet{{0, 0, 0}, {0, 1, 0}}));
}

TEST(BlocksCrossedByMovement, LongMovesAddTheSweptCells) {
    const Aabb box{3.2, 0, 0.2, 3.8, 0.8, 0.8};
    const auto set = blocks_crossed_by_movement({0.5, 0, 0.5}, {3.5, 0, 0.5}, box);
    // Cells 1 and 2 come from the sweep and 3 from the final box; the starting cell 0 is not
    // reported.
    EXPECT_EQ(set, (BlockPosSet{{1, 0, 0}, {2, 0, 0}, {3, 0, 0}}));

    // Only 17 cells of a 30-block travel are walked, then the final box.
    const Aabb far{30.2, 0.5, 0.2, 30.8, 0.9, 0.8};
    const auto capped = blocks_crossed_by_movement({0.5, 0.5, 0.5}, {30.5, 0.5, 0.5}, far);
    BlockPosSet want{{30, 0, 0}};
    for (int x = 1; x <= 17; ++x) want.insert({x, 0, 0});
    EXPECT_EQ(capped, want);
}

}  // namespace
