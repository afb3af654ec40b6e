/*
 * Checks how two shapes are combined. The coordinate lists of both are merged, each merged cell is
 * traced back to a cell of either list, and a boolean operation decides which cells stay. The
 * first tests look at the merge alone, with walk recording the cell numbers; the later ones check
 * unions, joins and overlap through the resulting boxes.
 */
#include "calyra-physics/collision/join.hpp"

#include <gtest/gtest.h>

#include <vector>

using namespace calyra_physics::collision;

namespace {

CoordList coords(std::vector<double> v) {
    return CoordList(std::move(v));
}
std::vector<double> list(const CoordList& c) {
    return {c.values().begin(), c.values().end()};
}

// The three lists run in parallel: entry i of each belongs to the i-th merged cell visited.
struct Walk {
    std::vector<std::int64_t> first, second, merged;
};
Walk walk(const CoordinateMerge& m) {
    Walk w;
    for_each_merged_index(m, [&](std::int64_t a, std::int64_t b, std::int64_t r) {
        w.first.push_back(a);
        w.second.push_back(b);
        w.merged.push_back(r);
        // Answering true each time lets the walk go on to the last cell.
        return true;
    });
    return w;
}

TEST(MergeCoordinates, Interleaved) {
    const auto both = merge_coordinates(coords({0, 0.5}), coords({0.5, 1}), true, true);
    ASSERT_TRUE(std::holds_alternative<Interleaved>(both));
    EXPECT_EQ(list(merged_coordinates(both)), (std::vector<double>{0, 0.5, 1}));
    const auto& in = std::get<Interleaved>(both);
    // Entry i tells which cell of the list holds merged cell i. For the cell from 0.5 to 1 the
    // first list gives 1, past its only cell 0, and the second gives 0; before a list begins the
    // entry is -1.
    EXPECT_EQ(std::vector<std::int64_t>(in.first.begin(), in.first.begin() + 3),
              (std::vector<std::int64_t>{0, 1, 1}));
    EXPECT_EQ(std::vector<std::int64_t>(in.second.begin(), in.second.begin() + 3),
              (std::vector<std::int64_t>{-1, 0, 1}));

    // With neither flag only the overlap of the ranges is kept: here nothing.
    const auto none = merge_coordinates(coords({0, 0.5}), coords({0.5, 1}), false, false);
    // The size stays 1 although no coordinate is left, so it cannot be used to test for an empty
    // merge.
    EXPECT_EQ(merge_size(none), 1u);
    EXPECT_TRUE(merged_coordinates(none).empty());
    EXPECT_TRUE(walk(none).merged.empty());

    // The 0 belongs to one range only and is dropped, which leaves the single cell from 0.5 to 1.
    const auto overlap = merge_coordinates(coords({0, 1}), coords({0.5, 1}), false, false);
    EXPECT_EQ(list(merged_coordinates(overlap)), (std::vector<double>{0.5, 1}));
    const auto& o = std::get<Interleaved>(overlap);
    EXPECT_EQ((std::vector<std::int64_t>{o.first[0], o.first[1]}),
              (std::vector<std::int64_t>{0, 1}));
    // The second entry closes the range and starts no cell, so it does not matter that it stays 0
    // here.
    EXPECT_EQ((std::vector<std::int64_t>{o.second[0], o.second[1]}),
              (std::vector<std::int64_t>{0, 0}));
}

TEST(MergeCoordinates, DisjointSameAndNearlySame) {
    const auto d = merge_coordinates(coords({0, 0.25}), coords({0.5, 1}), true, true);
    ASSERT_TRUE(std::holds_alternative<Disjoint>(d));
    EXPECT_FALSE(std::get<Disjoint>(d).swapped);
    EXPECT_EQ(list(merged_coordinates(d)), (std::vector<double>{0, 0.25, 0.5, 1}));
    // The gap cell (merged 1) names no cell of either shape.
    const Walk w = walk(d);
    // The first list has only cell 0, so 1 is past its end, just as -1 is before the start of the
    // second.
    EXPECT_EQ(w.first, (std::vector<std::int64_t>{0, 1, 1}));
    EXPECT_EQ(w.second, (std::vector<std::int64_t>{-1, -1, 0}));
    EXPECT_EQ(w.merged, (std::vector<std::int64_t>{0, 1, 2}));

    // The lower list is now the second argument, but the callback still gets the indices in
    // argument order.
    const auto swapped = merge_coordinates(coords({0.5, 1}), coords({0, 0.25}), true, true);
    EXPECT_EQ(walk(swapped).first, (std::vector<std::int64_t>{-1, -1, 0}));

    EXPECT_TRUE(std::holds_alternative<SameLists>(
        merge_coordinates(coords({0, 0.5, 1}), coords({0, 0.5, 1}), true, true)));
    // Points 5e-8 apart become one, so no sliver cell arises, but the lists do not count as the
    // same.
    const auto near =
        merge_coordinates(coords({0, 0.5, 1}), coords({0, 0.5 + 5e-8, 1}), true, true);
    ASSERT_TRUE(std::holds_alternative<Interleaved>(near));
    EXPECT_EQ(list(merged_coordinates(near)), (std::vector<double>{0, 0.5, 1}));
}

TEST(UnionShapes, RebuildsFromMaximalBoxes) {
    // The plane at y 0.5 between the halves disappears, so the result equals the plain cube.
    EXPECT_EQ(union_shapes(shape_from_box(0, 0, 0, 1, 0.5, 1), shape_from_box(0, 0.5, 0, 1, 1, 1),
                           or_cells),
              BLOCK());
    const auto step = union_shapes(shape_from_box(0, 0, 0, 0.5, 1, 1),
                                   shape_from_box(0.5, 0, 0, 1, 0.5, 1), or_cells);
    EXPECT_EQ(step.kind(), ShapeKind::Listed);
    EXPECT_EQ(list(step.xs()), (std::vector<double>{0, 0.5, 1}));
    EXPECT_EQ(list(step.ys()), (std::vector<double>{0, 0.5, 1}));
    EXPECT_EQ(list(step.zs()), (std::vector<double>{0, 1}));
    // The inputs were split along x, but the result is cut along y: a full-width lower slab, then
    // the upper half on the left.
    EXPECT_EQ(shape_boxes(step), (std::vector<Aabb>{{0, 0, 0, 1, 0.5, 1}, {0, 0.5, 0, 0.5, 1, 1}}));

    // Equal point sets from different splits give equal shapes.
    const auto split = union_shapes(shape_from_box(0, 0, 0, 1, 0.5, 1),
                                    shape_from_box(0, 0.5, 0, 0.5, 1, 1), or_cells);
    EXPECT_EQ(split, step);
    EXPECT_EQ(union_shapes(EMPTY(), EMPTY(), or_cells), EMPTY());
}

TEST(JoinShapes, EmptyOperandAndIllegalOperation) {
    const auto slab = shape_from_box(0, 0, 0, 1, 0.5, 1);
    EXPECT_EQ(join_shapes(slab, EMPTY(), or_cells), slab);
    EXPECT_EQ(join_shapes(EMPTY(), slab, or_cells), slab);
    EXPECT_EQ(join_shapes(slab, EMPTY(), and_cells), EMPTY());
    // Only the overlap from y 0.25 to 0.5 lies in both.
    const auto a_and_b = join_shapes(slab, shape_from_box(0, 0.25, 0, 1, 1, 1), and_cells);
    EXPECT_EQ(shape_boxes(a_and_b), (std::vector<Aabb>{{0, 0.25, 0, 1, 0.5, 1}}));
    // An operation that is true where neither shape is would fill the endless space outside, so it
    // ends the process.
    EXPECT_DEATH(join_shapes(slab, slab, [](bool, bool) { return true; }), "Illegal operation");
}

TEST(ShapesIntersect, TouchingIsNotOverlapping) {
    // An overlap of 5e-8 still counts as touching. The last row overlaps on x but is apart on y,
    // and one separated axis is enough.
    const struct {
        Vec3 offset;
        bool want;
    } rows[] = {
        {{1, 0, 0}, false},    {{1 - 5e-8, 0, 0}, false}, {{0.5, 0, 0}, true},
        {{0, -0.75, 0}, true}, {{0.5, 1.5, 0}, false},
    };
    for (const auto& r : rows)
        EXPECT_EQ(shapes_intersect(BLOCK(), move_shape(BLOCK(), r.offset)), r.want) << r.offset.x;
    const auto slab = shape_from_box(0, 0, 0, 1, 0.5, 1);
    EXPECT_TRUE(shapes_intersect(slab, slab));
    EXPECT_FALSE(shapes_intersect(slab, EMPTY()));
    // Inside the bounds of a hollow shape but in its hole.
    const auto ring = union_shapes(shape_from_box(0, 0, 0, 0.25, 1, 1),
                                   shape_from_box(0.75, 0, 0, 1, 1, 1), or_cells);
    // The walls end at x 0.25 and start again at 0.75, so a box from 0.375 to 0.625 meets neither.
    // Bounds alone would report an overlap; the next box starts at 0.125 and does reach a wall.
    EXPECT_FALSE(shapes_intersect(ring, shape_from_box(0.375, 0.25, 0.25, 0.625, 0.75, 0.75)));
    EXPECT_TRUE(shapes_intersect(ring, shape_from_box(0.125, 0.25, 0.25, 0.625, 0.75, 0.75)));
}

}  // namespace
