/*
 * Checks the walks along a segment through the stored blocks and the lookup of the sections around
 * one section. Most walk cases are rows of a table: each gets a fresh store of air columns, places
 * its blocks and sends the same segment through both walks, because the two disagree on which
 * blocks stop them. Separate tests cover coordinates outside the 32-bit range or not a number, and
 * the order, sharing and absence of neighbour sections.
 */
#include "client/render/blocks/world_queries.hpp"

#include "client/render/blocks/tests/mesh_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace client::render {
namespace {

using namespace testing;
using calyra_core::Vec3;

struct Block {
    std::int32_t x, y, z;
    std::uint32_t state;
};

// Where a walk stopped, to within rounding of the steps added up.
::testing::AssertionResult same_point(const std::optional<Vec3>& got,
                                      const std::optional<Vec3>& expected) {
    // Settles the case where just one side has a hit, so that past the next check both points can
    // be read.
    if (got.has_value() != expected.has_value())
        return ::testing::AssertionFailure()
               << (got ? "a hit" : "no hit") << ", expected " << (expected ? "a hit" : "none");
    if (!got) return ::testing::AssertionSuccess();
    const double e = 1e-9;
    if (std::abs(got->x - expected->x) > e || std::abs(got->y - expected->y) > e ||
        std::abs(got->z - expected->z) > e)
        return ::testing::AssertionFailure()
               << "hit (" << got->x << ", " << got->y << ", " << got->z << ")";
    return ::testing::AssertionSuccess();
}

// One table row: target is the answer expected from raycast_target_block and clip the one from
// render_world_clip, with an empty value for no hit.
struct Ray {
    // Also becomes the test's name, so it must stay unique among the rows even after its
    // punctuation is replaced.
    const char* what;
    std::vector<Block> blocks;
    Vec3 from, to;
    std::optional<Vec3> target, clip;
};

class RayWalks : public ::testing::TestWithParam<Ray> {};

TEST_P(RayWalks, StopAtTheFirstCellThatPasses) {
    const Ray& ray = GetParam();
    Harness h = harness();
    // Nineteen columns of 16 blocks cover z 0 to 303. The longest rays end at z 300.5, so it is
    // the limit on cells that stops them and not the edge of the loaded columns.
    for (std::int32_t z = 0; z <= 18; ++z) insert_column(h.store, column(0, z, {air()}, 64));
    for (const Block& b : ray.blocks) set_block(h.store, b.x, b.y, b.z, b.state);
    EXPECT_TRUE(same_point(raycast_target_block(h.store, ray.from, ray.to), ray.target));
    EXPECT_TRUE(same_point(render_world_clip(h.store, ray.from, ray.to), ray.clip));
}

const Vec3 start{0.5, 64.5, 0.5};

// A hit lies on the face the walk enters through: the block at z 3 is hit at 3.0 going up z and at
// 4.0 coming back, while a start inside a block returns the start itself. From (0.5, 64.5) to
// (1.5, 65.5) both borders are reached halfway, and the tie goes to x, so the walk visits cell (1,
// 64) and never (0, 65). The start cell counts towards the 256, which makes z 255 the last one
// reached.
INSTANTIATE_TEST_SUITE_P(
    Table, RayWalks,
    ::testing::Values(
        Ray{"starts inside", {{0, 64, 0, state::stone}}, start, {0.5, 64.5, 5.5}, start, start},
        Ray{"enters a block",
            {{0, 64, 3, state::stone}},
            start,
            {0.5, 64.5, 5.5},
            Vec3{0.5, 64.5, 3.0},
            Vec3{0.5, 64.5, 3.0}},
        Ray{"backwards",
            {{0, 64, 3, state::stone}},
            {0.5, 64.5, 5.5},
            start,
            Vec3{0.5, 64.5, 4.0},
            Vec3{0.5, 64.5, 4.0}},
        Ray{"along x only",
            {{1, 65, 0, state::stone}, {1, 64, 1, state::stone}, {4, 64, 0, state::stone}},
            start,
            {5.5, 64.5, 0.5},
            Vec3{4.0, 64.5, 0.5},
            Vec3{4.0, 64.5, 0.5}},
        Ray{"ends short of a block",
            {{0, 64, 3, state::stone}},
            start,
            {0.5, 64.5, 2.9},
            std::nullopt,
            std::nullopt},
        Ray{"through an edge, x first",
            {{1, 64, 0, state::stone}},
            start,
            {1.5, 65.5, 0.5},
            Vec3{1.0, 65.0, 0.5},
            Vec3{1.0, 65.0, 0.5}},
        Ray{"through an edge, never the y side",
            {{0, 65, 0, state::stone}},
            start,
            {1.5, 65.5, 0.5},
            std::nullopt,
            std::nullopt},
        Ray{"bare water",
            {{0, 64, 2, state::water}},
            start,
            {0.5, 64.5, 5.5},
            std::nullopt,
            std::nullopt},
        Ray{"waterlogged stairs",
            {{0, 64, 2, state::wet_stairs}},
            start,
            {0.5, 64.5, 5.5},
            Vec3{0.5, 64.5, 2.0},
            Vec3{0.5, 64.5, 2.0}},
        Ray{"no covered face",
            {{0, 64, 2, state::bare_model}},
            start,
            {0.5, 64.5, 5.5},
            Vec3{0.5, 64.5, 2.0},
            std::nullopt},
        Ray{"glass is aimed at, never stops the camera",
            {{0, 64, 2, state::glass}},
            start,
            {0.5, 64.5, 5.5},
            Vec3{0.5, 64.5, 2.0},
            std::nullopt},
        Ray{"a block past 256 cells",
            {{0, 64, 280, state::stone}},
            start,
            {0.5, 64.5, 300.5},
            std::nullopt,
            std::nullopt},
        Ray{"a block within 256 cells",
            {{0, 64, 255, state::stone}},
            start,
            {0.5, 64.5, 300.5},
            Vec3{0.5, 64.5, 255.0},
            Vec3{0.5, 64.5, 255.0}},
        Ray{"out of the loaded world",
            {},
            {0.5, 100.5, 0.5},
            {0.5, 30.5, 0.5},
            std::nullopt,
            std::nullopt}),
    [](const auto& test) {
        std::string name = test.param.what;
        // The test framework wants plain names, so "starts inside" becomes "starts_inside". The
        // cast matters because isalnum is undefined for negative char values.
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

TEST(RayWalks, StartCellsOutsideTheRangeAreClamped) {
    constexpr std::int32_t far = std::numeric_limits<std::int32_t>::max();
    Harness h = harness();
    // The column index is the block x divided by 16, so the largest x, 2147483647, falls in column
    // 134217727.
    insert_column(h.store, column(far >> 4, 0, {air()}, 64));
    insert_column(h.store, column(0, 0, {air()}, 64));
    // Stone stands only at y 64, which leaves the same columns clear at y 70 for the walks that
    // must find nothing.
    set_block(h.store, far, 64, 0, state::stone);
    set_block(h.store, 0, 64, 0, state::stone);
    // The start cell is clamped to the largest x, where the stone is, but the hit must be the
    // unclamped start. Doubles near 1e12 are about 0.0001 apart, so the 1e-9 tolerance accepts
    // only the exact value.
    const Vec3 beyond{1e12, 64.5, 0.5};
    EXPECT_TRUE(same_point(raycast_target_block(h.store, beyond, {1e12 + 3, 64.5, 0.5}), beyond));
    // A walk that would step past the range finds nothing there.
    EXPECT_TRUE(
        same_point(raycast_target_block(h.store, {far - 0.5, 70.5, 0.5}, {far + 5.5, 70.5, 0.5}),
                   std::nullopt));
    const auto nan_start = render_world_clip(h.store, {std::nan(""), 64.5, 0.5}, {0.5, 64.5, 0.5});
    ASSERT_TRUE(nan_start.has_value());
    // Checked with isnan because a NaN compares unequal even to itself.
    EXPECT_TRUE(std::isnan(nan_start->x));
    // A segment that is not a number steps nowhere.
    EXPECT_TRUE(same_point(
        raycast_target_block(h.store, {0.5, 70.5, 0.5}, {0.5, std::nan(""), 0.5}), std::nullopt));
}

TEST(NeighbourSections, GivesTheSixAroundInDirectionOrder) {
    Harness h = harness();
    // Nine columns of three sections each, from y -16, give section heights -1, 0 and 1, so the
    // middle section has a neighbour on each side.
    for (std::int32_t x = -1; x <= 1; ++x)
        for (std::int32_t z = -1; z <= 1; ++z)
            insert_column(h.store, column(x, z, {stone(), stone(), stone()}, -16));
    const auto n = neighbour_sections(h.store, {0, 0, 0});
    const std::array<SectionPos, 6> expected{
        {{0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}, {-1, 0, 0}, {1, 0, 0}}};
    // Compares addresses, since all the sections hold the same stone and their contents could not
    // reveal a swapped direction. The null check rules out two missing sections passing as equal.
    for (std::size_t d = 0; d < 6; ++d) {
        EXPECT_EQ(n[d].get(), chunk_column_at(h.store, expected[d])) << d;
        EXPECT_NE(n[d], nullptr);
    }
    // Shared, not copied.
    EXPECT_EQ(n[0].use_count(), 2);
    // Section height -1 is the lowest stored, so the slot below is null while the one above is
    // filled.
    const auto bottom = neighbour_sections(h.store, {0, -1, 0});
    EXPECT_EQ(bottom[0], nullptr);
    EXPECT_NE(bottom[1], nullptr);
    // Column x 1 is the last one inserted, so slot 5 (+x) is null and slot 4 (-x) still finds
    // column 0.
    const auto edge = neighbour_sections(h.store, {1, 0, 0});
    EXPECT_EQ(edge[5], nullptr);
    EXPECT_NE(edge[4], nullptr);
}

}  // namespace
}  // namespace client::render
