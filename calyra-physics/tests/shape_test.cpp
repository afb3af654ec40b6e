/*
 * Checks how collision shapes are built from boxes, queried, moved and split back into boxes. A
 * shape pairs a grid of full and empty cells with the coordinates of the grid lines on each axis.
 * Uniform shapes divide the unit cube evenly, while Listed ones carry their own coordinates.
 * Equality takes the kind into account, so several tests pin the kind as well as the geometry. The
 * expected coordinates are exact in binary or copied from the input, which lets them be compared
 * without a tolerance.
 */
#include "calyra-physics/collision/shape.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <tuple>
#include <vector>

using namespace calyra_physics::collision;

namespace {

// Copies the coordinates of either kind of shape into a vector, so that they can be compared with
// a literal list.
std::vector<double> list(const CoordList& c) {
    return {c.values().begin(), c.values().end()};
}

using Box = std::tuple<std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                       std::uint32_t>;

// Gathers the boxes in the order they are visited, each as three lower and three upper cell
// indices with the upper ones exclusive. The order is part of what the tests compare.
std::vector<Box> boxes_of(const CellSet& cells) {
    std::vector<Box> out;
    for_each_box(cells, [&](auto... v) { out.emplace_back(v...); });
    return out;
}

TEST(ShapeFromBox, EmptyAndFullCube) {
    EXPECT_EQ(shape_from_box(0, 0, 0, 0, 0, 0), EMPTY());
    EXPECT_EQ(shape_from_box(0, 0, 0, 1, 1, 1), BLOCK());
    EXPECT_EQ(BLOCK().kind(), ShapeKind::Uniform);
    EXPECT_EQ(list(BLOCK().ys()), (std::vector<double>{0, 1}));
    EXPECT_EQ(EMPTY().kind(), ShapeKind::Listed);
    // A single coordinate bounds no cell, which is how the empty shape has no volume on this axis.
    EXPECT_EQ(list(EMPTY().xs()), std::vector<double>{0});
    EXPECT_TRUE(is_empty(EMPTY()));
}

// A box thin on any one axis has no volume, so it must not turn into the
// cube its grid would round it to (a falling fluid's flat ray shape).
TEST(ShapeFromBox, FlatOnAnyAxisIsEmpty) {
    EXPECT_TRUE(is_empty(shape_from_box(0, 0, 0, 1, 0, 1)));
    // A thickness of 5e-8 still counts as flat, while the 1e-6 below is kept, so the tolerance
    // lies between the two.
    EXPECT_TRUE(is_empty(shape_from_box(0, 0.5, 0, 1, 0.5 + 5e-8, 1)));
    EXPECT_TRUE(is_empty(shape_from_box(0.25, 0, 0, 0.25, 1, 1)));
    // Comparisons with NaN are false, so a NaN edge has to end up as empty and not slip past the
    // thickness check.
    EXPECT_TRUE(is_empty(shape_from_box(0, 0, 0, 1, 1, std::numeric_limits<double>::quiet_NaN())));
    EXPECT_FALSE(is_empty(shape_from_box(0, 0, 0, 1, 1e-6, 1)));
}

TEST(ShapeFromBox, PicksTheCoarsestGrid) {
    // Each axis is divided on its own: only y needs halves, so the grid is 1 x 2 x 1 with the
    // lower cell full.
    const auto half_y = shape_from_box(0, 0, 0, 1, 0.5, 1);
    EXPECT_EQ(half_y.kind(), ShapeKind::Uniform);
    EXPECT_EQ((std::tuple{half_y.cells().x_size, half_y.cells().y_size, half_y.cells().z_size}),
              (std::tuple{1u, 2u, 1u}));
    EXPECT_TRUE(half_y.cells().cell_is_full(0, 0, 0));
    EXPECT_FALSE(half_y.cells().cell_is_full(0, 1, 0));
    EXPECT_EQ(list(half_y.ys()), (std::vector<double>{0, 0.5, 1}));

    const auto octant = shape_from_box(0, 0, 0, 0.5, 0.5, 0.5);
    EXPECT_EQ(octant.cells().x_size, 2u);
    EXPECT_EQ(boxes_of(octant.cells()), (std::vector<Box>{{0, 0, 0, 1, 1, 1}}));

    // An edge at 0.125 needs eighths, so x and z get 8 cells, of which 1 to 6 are full. The upper
    // bound of 7 is exclusive, which is why cell 7 is empty.
    const auto post = shape_from_box(0.125, 0, 0.125, 0.875, 1, 0.875);
    const auto& c = post.cells();
    EXPECT_EQ((std::tuple{c.x_size, c.y_size, c.z_size}), (std::tuple{8u, 1u, 8u}));
    EXPECT_EQ((std::tuple{c.x_min, c.y_min, c.z_min, c.x_max, c.y_max, c.z_max}),
              (std::tuple{1, 0, 1, 7, 1, 7}));
    EXPECT_TRUE(c.cell_is_full(1, 0, 6));
    EXPECT_FALSE(c.cell_is_full(0, 0, 3));
    EXPECT_FALSE(c.cell_is_full(7, 0, 3));
}

TEST(ShapeFromBox, OffGridAndOutsideBoxesAreListed) {
    // 0.1875 is 3/16 and falls between eighths, so the box keeps its own coordinates around one
    // full cell, the same cells as the cube's.
    const auto s = shape_from_box(0.1875, 0, 0.1875, 0.8125, 0.5625, 0.8125);
    EXPECT_EQ(s.kind(), ShapeKind::Listed);
    EXPECT_EQ(list(s.xs()), (std::vector<double>{0.1875, 0.8125}));
    EXPECT_EQ(list(s.ys()), (std::vector<double>{0, 0.5625}));
    EXPECT_EQ(s.cells(), BLOCK().cells());

    // -0.5 would fit a grid of halves, but it lies outside the unit cube that uniform shapes
    // cover.
    const auto below = shape_from_box(0, -0.5, 0, 1, 1, 1);
    EXPECT_EQ(below.kind(), ShapeKind::Listed);
    EXPECT_EQ(list(below.ys()), (std::vector<double>{-0.5, 1}));
    EXPECT_EQ(shape_from_box(0, 0, 0, 1, 1.5, 1).kind(), ShapeKind::Listed);
    // Within the tolerance of the top face the box is still the cube.
    EXPECT_EQ(shape_from_box(0, 0, 0, 1, 1.00000005, 1), BLOCK());
}

TEST(FindIndex, UniformAndListed) {
    const auto uniform = shape_from_box(0, 0, 0, 0.5, 1, 1);
    // The extra 0.001 on z makes the whole shape Listed, although its x edges alone would fit
    // quarters.
    const auto listed = shape_from_box(0.25, 0.25, 0.25, 0.75, 0.75, 0.75 + 1e-3);
    ASSERT_EQ(listed.kind(), ShapeKind::Listed);
    const struct {
        const CollisionShape* shape;
        double v;
        // The last grid line at or below the value: -1 before the first, and the last index beyond
        // the end. NaN gives 0 on a uniform shape.
        std::int32_t want;
    } rows[] = {
        {&uniform, 0.5, 1}, {&uniform, -3, -1},
        {&uniform, 7, 2},   {&uniform, std::numeric_limits<double>::quiet_NaN(), 0},
        {&listed, 0.1, -1}, {&listed, 0.25, 0},
        {&listed, 0.75, 1}, {&listed, 2, 1},
    };
    for (const auto& r : rows) EXPECT_EQ(find_index(*r.shape, Axis::X, r.v), r.want) << r.v;
}

TEST(MoveShape, BecomesListedAndKeepsEmpty) {
    const auto moved = move_shape(BLOCK(), {1, 2, 3});
    EXPECT_EQ(moved.kind(), ShapeKind::Listed);
    EXPECT_EQ(list(moved.xs()), (std::vector<double>{1, 2}));
    EXPECT_EQ(list(moved.ys()), (std::vector<double>{2, 3}));
    EXPECT_EQ(list(moved.zs()), (std::vector<double>{3, 4}));
    // Moving by nothing still gives a Listed shape, so it differs from the cube in kind although
    // it fills the same space.
    EXPECT_NE(move_shape(BLOCK(), {0, 0, 0}), BLOCK());
    EXPECT_EQ(move_shape(EMPTY(), {1, 2, 3}), EMPTY());
}

TEST(ShapeBounds, InfiniteAtTheEdgesOfTheIndexRange) {
    CellSet c = CellSet::cleared(2, 1, 1);
    // A lower bound equal to the size and an upper bound of 0 mark a grid with no full cell. The
    // infinities come out inverted, so the minimum exceeds the maximum.
    c.x_min = 2;
    c.x_max = 0;
    const auto s = uniform_shape_from_cells(c);
    EXPECT_EQ(shape_min(s, Axis::X), std::numeric_limits<double>::infinity());
    EXPECT_EQ(shape_max(s, Axis::X), -std::numeric_limits<double>::infinity());
    const auto b = shape_bounds(shape_from_box(0.25, 0, 0.5, 0.75, 1, 1));
    EXPECT_EQ(b, (Aabb{0.25, 0, 0.5, 0.75, 1, 1}));
    // Bounds of an empty shape end the process, so callers must test for emptiness first. The
    // death test runs the call in a child process.
    EXPECT_DEATH(shape_bounds(EMPTY()), "Can't get bounds for empty shape");
}

TEST(ForEachBox, MaximalBoxesInOrder) {
    const auto full = cells_with_filled_range(2, 2, 2, 0, 0, 0, 2, 2, 2);
    EXPECT_EQ(boxes_of(full), (std::vector<Box>{{0, 0, 0, 2, 2, 2}}));

    // The two cells touch only along an edge, so they cannot be merged into one box.
    CellSet diagonal = CellSet::cleared(2, 2, 2);
    diagonal.set_cell(0, 0, 0, true);
    diagonal.set_cell(1, 0, 1, true);
    EXPECT_EQ(boxes_of(diagonal), (std::vector<Box>{{0, 0, 0, 1, 1, 1}, {1, 0, 1, 2, 1, 2}}));

    // An L: the run along z grows along x only where the whole run is full,
    // then upwards; every full cell is in exactly one box.
    CellSet ell = CellSet::cleared(2, 2, 2);
    // Fills the whole lower layer but only x 0 above it. The first box takes the layer and cannot
    // grow upwards, so the upper run becomes a second box.
    for (std::uint32_t z = 0; z < 2; ++z) {
        ell.set_cell(0, 0, z, true);
        ell.set_cell(1, 0, z, true);
        ell.set_cell(0, 1, z, true);
    }
    EXPECT_EQ(boxes_of(ell), (std::vector<Box>{{0, 0, 0, 2, 1, 2}, {0, 1, 0, 1, 2, 2}}));
    // Cell indices are turned back into coordinates here: y cells 0 to 1 of a grid of halves
    // become 0 to 0.5.
    EXPECT_EQ(shape_boxes(shape_from_box(0, 0, 0, 1, 0.5, 1)),
              (std::vector<Aabb>{{0, 0, 0, 1, 0.5, 1}}));
}

}  // namespace
