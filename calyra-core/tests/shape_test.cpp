/*
 * Pins the numbers behind box geometry: a ray clipped against one box or a block's boxes, a moving
 * box tested against others, and the block positions inside a range. Hits are measured as a
 * fraction t of the ray's delta. clip_aabb receives the best t and face so far and lowers t only
 * for a nearer hit, which lets a caller carry both from box to box.
 */
#include "calyra-core/shape.hpp"

#include <gtest/gtest.h>

#include <limits>

using namespace calyra_core;

namespace {

const Aabb unit{0, 0, 0, 1, 1, 1};

TEST(ClipAabb, FacesAndDistances) {
    struct Row {
        Vec3 start, delta;
        std::optional<Direction> face;
        double best;
    };
    // The face is the side the ray enters by. In the first row x runs from -1 by 2 and meets the
    // plane 0 at t = 1 / 2 = 0.5. In the Up row y runs from 2 by -4 and meets 1 at t = 0.25. A
    // miss leaves best at 1.
    const Row rows[] = {
        {{-1, 0.5, 0.5}, {2, 0, 0}, Direction::West, 0.5},
        {{2, 0.5, 0.5}, {-2, 0, 0}, Direction::East, 0.5},
        {{0.5, -1, 0.5}, {0, 2, 0}, Direction::Down, 0.5},
        {{0.5, 2, 0.5}, {0, -4, 0}, Direction::Up, 0.25},
        {{0.5, 0.5, -1}, {0, 0, 2}, Direction::North, 0.5},
        {{0.5, 0.5, 3}, {0, 0, -4}, Direction::South, 0.5},
        // t would be 2: not below the best so far.
        {{-1, 0.5, 0.5}, {0.5, 0, 0}, std::nullopt, 1.0},
        // Grazing the edge within 1e-7 still hits.
        {{-1, 1.00000005, 0.5}, {2, 0, 0}, Direction::West, 0.5},
        {{-1, 1.0000002, 0.5}, {2, 0, 0}, std::nullopt, 1.0},
        // An x delta of 5e-8 is parallel: only the y face is tested.
        {{0.5, -1, 0.5}, {5e-8, 2, 0}, Direction::Down, 0.5},
        {{-1, 0.5, 0.5}, {5e-8, 0, 0}, std::nullopt, 1.0},
    };
    for (const auto& r : rows) {
        double best = 1.0;
        EXPECT_EQ(clip_aabb(unit, r.start, r.delta, best, std::nullopt), r.face)
            << r.start.x << "," << r.start.y << "," << r.start.z;
        EXPECT_DOUBLE_EQ(best, r.best);
    }
    // An earlier face is kept on a tie.
    double best = 0.5;
    // The west face is also reached at t 0.5. Only a smaller t replaces the result, so Up is
    // returned.
    EXPECT_EQ(clip_aabb(unit, {-1, 0.5, 0.5}, {2, 0, 0}, best, Direction::Up), Direction::Up);
}

TEST(ClipShapeBoxes, NearestBoxInBlockSpace) {
    // The boxes are relative to the block. In that space the ray falls from y 2 to -2 at x and z
    // 0.5, meeting the upper box at t 0.25 and the lower one at 0.375. The nearer hit gives y = 66
    // - 0.25 * 4 = 65.
    const Aabb boxes[] = {{0, 0, 0, 1, 0.5, 1}, {0, 0.5, 0.25, 1, 1, 0.75}};
    const BlockPos pos{10, 64, -3};
    auto hit = clip_shape_boxes(boxes, {10.5, 66, -2.5}, {10.5, 62, -2.5}, pos);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->direction, Direction::Up);
    EXPECT_EQ(hit->location, (Vec3{10.5, 65, -2.5}));
    EXPECT_EQ(hit->block_pos, pos);
    EXPECT_FALSE(hit->miss || hit->inside || hit->world_border);

    EXPECT_FALSE(clip_shape_boxes({}, {0, 0, 0}, {1, 1, 1}, pos));
    EXPECT_FALSE(clip_shape_boxes(boxes, {0, 66, 0}, {0, 62, 0}, pos));
}

TEST(SweepHitsAny, OverlapPathAndMiss) {
    const Aabb player{0.2, 0, 0.2, 0.8, 1.8, 0.8};
    const Aabb wall[] = {{2, 0, 0, 3, 1, 1}};
    // The gap is 2 - 0.8 = 1.2 along x, so a step of 2 reaches the wall and 0.5 does not.
    EXPECT_TRUE(aabb_sweep_hits_any(player, {2, 0, 0}, wall));
    EXPECT_FALSE(aabb_sweep_hits_any(player, {0.5, 0, 0}, wall));
    EXPECT_FALSE(aabb_sweep_hits_any(player, {0, 0, 5}, wall));
    // Overlapping already counts, even without moving.
    const Aabb under[] = {{0, 0, 0, 1, 1, 1}};
    EXPECT_TRUE(aabb_sweep_hits_any(player, {0, 0, 0}, under));
    // Passing straight through a thin box within one step.
    const Aabb thin[] = {{5, 0, 0, 5.1, 2, 1}};
    // The move ends at x 10.2, beyond the box, so testing only the start and end positions would
    // miss it.
    EXPECT_TRUE(aabb_sweep_hits_any(player, {10, 0, 0}, thin));
    EXPECT_FALSE(aabb_sweep_hits_any(player, {1, 0, 0}, {}));
}

TEST(BlockPositionsInBox, OrderAndRefusals) {
    auto r = block_positions_in_box({0, 0, 0}, {1, 1, 0});
    ASSERT_TRUE(r);
    // Both corners are included and x varies faster than y.
    EXPECT_EQ(*r, (std::vector<BlockPos>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}));
    EXPECT_EQ(*block_positions_in_box({5, 5, 5}, {5, 5, 5}), (std::vector<BlockPos>{{5, 5, 5}}));
    EXPECT_EQ(block_positions_in_box({-1, -2, -3}, {1, 2, 3})->size(), 3u * 5 * 7);

    struct Row {
        BlockPos min, max;
        std::string message;
    };
    // Axes are checked in the order x, y, z: the first row is reversed on all three and reports x.
    const Row refused[] = {
        {{1, 5, 5}, {0, 0, 0}, "assertion failed: min.x <= max.x"},
        {{0, 1, 5}, {0, 0, 0}, "assertion failed: min.y <= max.y"},
        {{0, 0, 1}, {0, 0, 0}, "assertion failed: min.z <= max.z"},
    };
    for (const auto& row : refused) {
        auto e = block_positions_in_box(row.min, row.max);
        ASSERT_FALSE(e);
        EXPECT_EQ(e.error().display(), row.message);
    }

    // A box from a bad outside position neither overflows nor allocates.
    constexpr auto lo = std::numeric_limits<std::int32_t>::min(),
                   hi = std::numeric_limits<std::int32_t>::max();
    // The full range has 2^32 positions per side, or 2^96 in all, too many for 64 bits. The second
    // box has 2001^3, about 8 billion, and the third exceeds the limit through y alone.
    for (const auto& [a, b] : {std::pair{BlockPos{lo, lo, lo}, BlockPos{hi, hi, hi}},
                               std::pair{BlockPos{0, 0, 0}, BlockPos{2000, 2000, 2000}},
                               std::pair{BlockPos{0, lo, 0}, BlockPos{0, hi, 0}}}) {
        auto e = block_positions_in_box(a, b);
        ASSERT_FALSE(e);
        EXPECT_EQ(e.error().kind, BoxRangeError::Kind::TooManyPositions);
        EXPECT_GT(e.error().count, max_box_positions);
    }
}

}  // namespace
