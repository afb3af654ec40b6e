#include "calyra-physics/collision/gather.hpp"

#include "calyra-physics/collision/block_shapes.hpp"
#include "calyra-physics/tests/test_world.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <tuple>

using namespace calyra_physics::collision;
using calyra_physics::testing::state;
using calyra_physics::testing::TestWorld;

namespace {

TEST(GatherBlockShapes, VisitsTheWidenedRangeWithoutItsCorners) {
    TestWorld world;
    gather_block_shapes(world, {0.3, 64.0, 0.3, 0.7, 65.8, 0.7});
    std::set<std::tuple<int, int, int>> seen;
    for (const auto& p : world.asked) {
        EXPECT_TRUE(p.x >= -1 && p.x <= 1 && p.y >= 62 && p.y <= 66 && p.z >= -1 && p.z <= 1);
        seen.emplace(p.x, p.y, p.z);
    }
    EXPECT_EQ(world.asked.size(), 3u * 5u * 3u - 8u);
    EXPECT_EQ(seen.size(), world.asked.size());
    EXPECT_FALSE(seen.count({-1, 62, -1}));
    EXPECT_TRUE(seen.count({-1, 62, 0}));
    // x changes fastest, then y, then z.
    EXPECT_EQ((std::tuple{world.asked[0].x, world.asked[0].y, world.asked[0].z}),
              (std::tuple{0, 62, -1}));
    EXPECT_EQ((std::tuple{world.asked[1].x, world.asked[1].y}), (std::tuple{-1, 63}));
    EXPECT_EQ((std::tuple{world.asked[2].x, world.asked[2].y}), (std::tuple{0, 63}));
}

TEST(GatherBlockShapes, OnlyBlocksThatOverlapTheBox) {
    TestWorld world;
    world.set({0, 63, 0}, state("stone"));
    world.set({1, 64, 0}, state("oak_slab", {{"type", "bottom"}}));
    world.set({0, 64, 1}, state("poppy"));
    world.set({-1, 64, 0}, state("stone"));

    // Standing exactly on the stone and beside the other stone: touching only.
    const Aabb standing{0.2, 64.0, 0.2, 0.8, 65.8, 0.8};
    EXPECT_TRUE(gather_block_shapes(world, standing).empty());

    const Aabb sunk{0.2, 63.9, 0.2, 0.8, 65.7, 0.8};
    const auto shapes = gather_block_shapes(world, sunk);
    ASSERT_EQ(shapes.size(), 1u);
    EXPECT_EQ(shape_bounds(shapes[0]), (Aabb{0, 63, 0, 1, 64, 1}));

    // The slab's top is at 64.5: a box reaching into it by less than 1e-7
    // misses it, one reaching further meets it in world coordinates.
    EXPECT_TRUE(gather_block_shapes(world, {1.2, 64.5 - 5e-8, 0.2, 1.8, 66, 0.8}).empty());
    const auto on_slab = gather_block_shapes(world, {1.2, 64.4, 0.2, 1.8, 66, 0.8});
    ASSERT_EQ(on_slab.size(), 1u);
    EXPECT_EQ(shape_bounds(on_slab[0]), (Aabb{1, 64, 0, 2, 64.5, 1}));
}

TEST(GatherBlockShapes, OffsetShapesFollowTheirPosition) {
    TestWorld world;
    const auto bamboo = state("bamboo");
    world.set({0, 64, 0}, bamboo);
    world.set({1, 64, 0}, bamboo);
    const auto shapes = gather_block_shapes(world, {-1, 64, -1, 3, 65, 2});
    ASSERT_EQ(shapes.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        const Vec3 offset = block_offset(bamboo, {i, 64, 0});
        EXPECT_EQ(shape_bounds(shapes[i]).min_x, 6.5 / 16 + offset.x + i);
        EXPECT_EQ(shape_bounds(shapes[i]).min_z, 6.5 / 16 + offset.z);
    }
    EXPECT_NE(block_offset(bamboo, {0, 64, 0}), block_offset(bamboo, {1, 64, 0}));
}

TEST(GatherBlockShapes, UnloadedAndOutOfRangePositionsGiveNothing) {
    TestWorld world;
    world.set_unloaded_reads_none(true);
    EXPECT_TRUE(gather_block_shapes(world, {0.2, 64, 0.2, 0.8, 65.8, 0.8}).empty());
    // A box at the limit of block positions: the range past it is skipped
    // instead of wrapping to the far side of the world.
    TestWorld edge;
    constexpr double top = std::numeric_limits<std::int32_t>::max();
    gather_block_shapes(edge, {top - 0.5, 0, 0, top + 0.5, 1, 1});
    for (const auto& p : edge.asked) EXPECT_GE(p.x, std::numeric_limits<std::int32_t>::max() - 2);
    gather_block_shapes(edge, {1e300, 0, 0, 1e300, 1, 1});
}

TEST(CollideAlongAxis, StopsAtTheFirstCellInTheWay) {
    const auto wall = move_shape(BLOCK(), {2, 0, 0});
    const Aabb box{0.2, 0.0, 0.2, 0.8, 1.8, 0.8};
    const struct {
        Axis axis;
        Aabb box;
        double movement, want;
    } rows[] = {
        {Axis::X, box, 1.0, 1.0},
        {Axis::X, box, 1.5, 2 - 0.8},
        {Axis::X, box, -1.5, -1.5},
        {Axis::X, box, 5e-8, 0},
        {Axis::Y, {2.2, 1.0, 0.2, 2.8, 2.8, 0.8}, -0.5, 0},
        {Axis::Y, {2.2, 1.0, 0.2, 2.8, 2.8, 0.8}, 0.5, 0.5},
        // Beside the wall's shadow on z: not in the way.
        {Axis::X, {0.2, 0.0, 1.0, 0.8, 1.8, 1.6}, 1.5, 1.5},
        // Already inside the cell on the moving axis: it is not in the way.
        {Axis::X, {1.5, 0.0, 0.2, 2.5, 1.8, 0.8}, 1.0, 1.0},
        {Axis::Z, {2.2, 0.0, -2.0, 2.8, 1.0, -0.5}, 3.0, 0.5},
        {Axis::Z, {2.2, 0.0, 1.5, 2.8, 1.0, 2.5}, -3.0, -0.5},
    };
    for (const auto& r : rows)
        EXPECT_EQ(collide_along_axis(wall, r.axis, r.box, r.movement), r.want)
            << int(r.axis) << " " << r.movement;
    EXPECT_EQ(collide_along_axis(EMPTY(), Axis::X, box, 5e-8), 5e-8);
}

TEST(CollideAlongAxis, StepsOfAStairsBlock) {
    const auto stairs = move_shape(
        block_collision_shape(calyra_physics::testing::state(
            "oak_stairs", {{"facing", "north"}, {"half", "bottom"}, {"shape", "straight"}})),
        {0, 0, 0});
    // Above the lower step (z 0.5 .. 1) a falling box lands on 0.5; above the
    // upper step (z 0 .. 0.5) on 1.
    EXPECT_EQ(collide_along_axis(stairs, Axis::Y, {0.2, 2, 0.6, 0.8, 3, 0.9}, -3), 0.5 - 2);
    EXPECT_EQ(collide_along_axis(stairs, Axis::Y, {0.2, 2, 0.1, 0.8, 3, 0.4}, -3), 1.0 - 2);
}

}  // namespace
