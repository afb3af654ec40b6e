/*
 * Gathers the block shapes around a box and works out how far the box can move before one stops
 * it. gather_block_shapes_into walks the block range around the box and keeps the shapes that meet
 * it, moved to world coordinates. collide_along_axis takes a shape and a box in those same
 * coordinates and returns the part of a movement along one axis that the shape allows. A shared
 * tolerance of 1e-7 lets a box rest against a face without counting as inside it.
 */
#include "calyra-physics/collision/gather.hpp"

#include "calyra-physics/collision/block_shapes.hpp"
#include "calyra-physics/collision/join.hpp"
#include "platform/base/numeric.hpp"

#include <fmt/format.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

namespace calyra_physics::collision {

namespace {

constexpr double epsilon = 1e-7;

// The block range of one axis of the walk, one block wider than the box on
// each side. Held in 64 bits: a box at the i32 limits must not wrap.
struct Span {
    std::int64_t first, last;
};

Span span_of(double min, double max) {
    return {std::int64_t{platform::saturating_floor<std::int32_t>(min - epsilon)} - 1,
            std::int64_t{platform::saturating_floor<std::int32_t>(max + epsilon)} + 1};
}

// Three extents near the full i32 range overflow 64 bits, and a wrapped product would end the walk
// early.
std::uint64_t saturating_mul(std::uint64_t a, std::uint64_t b) {
    if (a != 0 && b > std::numeric_limits<std::uint64_t>::max() / a)
        return std::numeric_limits<std::uint64_t>::max();
    return a * b;
}

bool fits_i32(std::int64_t v) {
    return v >= std::numeric_limits<std::int32_t>::min() &&
           v <= std::numeric_limits<std::int32_t>::max();
}

double box_min(const Aabb& b, Axis a) {
    return a == Axis::X ? b.min_x : a == Axis::Y ? b.min_y : b.min_z;
}
double box_max(const Aabb& b, Axis a) {
    return a == Axis::X ? b.max_x : a == Axis::Y ? b.max_y : b.max_z;
}

}  // namespace

std::vector<CollisionShape> gather_block_shapes(const BlockSource& world, const Aabb& box) {
    std::vector<CollisionShape> out;
    gather_block_shapes_into(world, box, out);
    return out;
}

void gather_block_shapes_into(const BlockSource& world, const Aabb& box,
                              std::vector<CollisionShape>& out) {
    // Drops the caller's old shapes but keeps the vector's capacity, so one vector can serve many
    // walks.
    out.clear();
    const Span sx = span_of(box.min_x, box.max_x);
    const Span sy = span_of(box.min_y, box.max_y);
    const Span sz = span_of(box.min_z, box.max_z);
    const std::int64_t width = sx.last - sx.first + 1;
    const std::int64_t height = sy.last - sy.first + 1;
    const std::int64_t depth = sz.last - sz.first + 1;
    const char* const names[] = {"width", "height", "depth"};
    const std::int64_t extents[] = {width, height, depth};
    // An ordinary box has extents of at least 3; a negative one means that max lies well below
    // min. An extent of 0 passes, but then `end` is 0 and the loop, with its divisions by w and h,
    // does not run.
    for (int i = 0; i < 3; ++i) {
        if (extents[i] < 0)
            shape_fault(
                fmt::format("Impossible {}, origin: BlockPos {{ x: {}, y: {}, z: {} }}, end: "
                            "BlockPos {{ x: {}, y: {}, z: {} }}",
                            names[i], sx.first, sy.first, sz.first, sx.last, sy.last, sz.last));
    }
    const std::uint64_t end = saturating_mul(
        saturating_mul(std::uint64_t(width), std::uint64_t(height)), std::uint64_t(depth));

    const CollisionShape entity = shape_from_box(box);
    // Shapes without an offset are the same at every position: look each
    // state up once per walk. A walk meets few distinct states; past the
    // table's size the rest are looked up each time.
    std::array<std::pair<BlockState, const CollisionShape*>, 16> cache;
    std::size_t cached = 0;
    const std::uint64_t w = std::uint64_t(width), h = std::uint64_t(height);
    for (std::uint64_t n = 0; n < end; ++n) {
        // x runs fastest, then y, then z. With w and h both 3, step 14 is x offset 2, y offset 1,
        // z offset 1.
        const std::int64_t x = sx.first + std::int64_t(n % w);
        const std::int64_t y = sy.first + std::int64_t((n / w) % h);
        const std::int64_t z = sz.first + std::int64_t(n / w / h);
        // Counts the axes on which the block lies at the edge of the range. Three means a corner,
        // which is skipped: a 3 by 3 by 3 range visits 19 blocks, not 27.
        const int boundary = (x == sx.first || x == sx.last) + (y == sy.first || y == sy.last) +
                             (z == sz.first || z == sz.last);
        if (boundary == 3) continue;
        // The extra block can lie one past the i32 limits, where no BlockPos can name it.
        if (!fits_i32(x) || !fits_i32(y) || !fits_i32(z)) continue;
        const BlockPos pos{std::int32_t(x), std::int32_t(y), std::int32_t(z)};
        const std::optional<BlockState> found = world.block_state(pos);
        if (!found || found->id() == 0) continue;
        const BlockState state = *found;
        const Vec3 at{double(x), double(y), double(z)};

        // Full cubes need no table shape and no general intersection test. The strict comparisons
        // leave out a cube that only touches the box.
        if (block_collision_class(state) == CollisionClass::Full) {
            if (box.min_x < at.x + 1 && at.x < box.max_x && box.min_y < at.y + 1 &&
                at.y < box.max_y && box.min_z < at.z + 1 && at.z < box.max_z)
                out.push_back(move_shape(BLOCK(), at));
            continue;
        }
        const CollisionShape* base = nullptr;
        for (std::size_t i = 0; i < cached; ++i) {
            if (cache[i].first == state) {
                base = cache[i].second;
                break;
            }
        }
        // Declared outside the branch because `base` may point into it until the shape has been
        // moved below.
        std::optional<ShapeRef> looked_up;
        if (!base) {
            looked_up.emplace(block_shape_with_offset(state, pos, block_collision_shape(state)));
            // Only borrowed shapes may be cached. An owned one holds the offset of this position
            // and dies at the end of this step, while a borrowed one stays in the shape store.
            if (looked_up->borrowed() && cached < cache.size())
                cache[cached++] = {state, &**looked_up};
            base = &**looked_up;
        }
        CollisionShape moved = move_shape(*base, at);
        if (shapes_intersect(moved, entity)) out.push_back(std::move(moved));
    }
}

// Scans the shape's cell layers outward from the box's leading face and stops at the first layer
// with a full cell in the box's path. With a box ending at x 1.7 and a cube starting at 2, a
// movement of 0.5 is cut to 0.3, while one of 0.2 is returned whole.
double collide_along_axis(const CollisionShape& shape, Axis axis, const Aabb& box,
                          double movement) {
    if (is_empty(shape)) return movement;
    if (std::abs(movement) < epsilon) return 0;
    const Axis m = axis;
    // The other two axes follow in a cycle: X gives Y and Z, Y gives Z and X, Z gives X and Y.
    const Axis o = m == Axis::X ? Axis::Y : m == Axis::Y ? Axis::Z : Axis::X;
    const Axis l = m == Axis::X ? Axis::Z : m == Axis::Y ? Axis::X : Axis::Y;
    const CellSet& cells = shape.cells();
    const std::int64_t n_m = cells.size(m), n_o = cells.size(o), n_l = cells.size(l);

    // The box is shrunk by the tolerance at both ends, so a box standing exactly on a floor is
    // placed above it and the scan down starts with the floor's layer.
    const std::int64_t lo = find_index(shape, m, box_min(box, m) + epsilon);
    const std::int64_t hi = find_index(shape, m, box_max(box, m) - epsilon);
    // The cells that the box covers on the two other axes, cut to the shape. A box that passes
    // beside the shape gets an empty range and keeps its whole movement; the shrinking also lets
    // it slide flush along a wall.
    const std::int64_t o_from =
        std::max<std::int64_t>(0, find_index(shape, o, box_min(box, o) + epsilon));
    const std::int64_t o_to =
        std::min<std::int64_t>(n_o, find_index(shape, o, box_max(box, o) - epsilon) + 1);
    const std::int64_t l_from =
        std::max<std::int64_t>(0, find_index(shape, l, box_min(box, l) + epsilon));
    const std::int64_t l_to =
        std::min<std::int64_t>(n_l, find_index(shape, l, box_max(box, l) - epsilon) + 1);

    auto full = [&](std::int64_t i, std::int64_t j, std::int64_t k) {
        std::int64_t c[3];
        // cell_is_full takes x, y, z, so the indices go back into that order. This relies on Axis
        // numbering X, Y and Z as 0, 1 and 2.
        c[std::size_t(m)] = i;
        c[std::size_t(o)] = j;
        c[std::size_t(l)] = k;
        return cells.cell_is_full(c[0], c[1], c[2]);
    };
    auto any_in_slab = [&](std::int64_t i) {
        for (std::int64_t j = o_from; j < o_to; ++j)
            for (std::int64_t k = l_from; k < l_to; ++k)
                if (full(i, j, k)) return true;
        return false;
    };
    if (movement > 0) {
        for (std::int64_t i = hi + 1; i < n_m; ++i) {
            if (!any_in_slab(i)) continue;
            const double d = coordinate(shape, m, std::size_t(i)) - box_max(box, m);
            // Later layers are farther away, so the first filled one settles the answer. A gap
            // wider than the movement does not shorten it.
            return d >= -epsilon && d <= movement ? d : movement;
        }
    } else {
        for (std::int64_t i = lo - 1; i >= 0; --i) {
            if (!any_in_slab(i)) continue;
            // Moving down the axis, the face met is the layer's upper one, hence i + 1. From a box
            // bottom at 1.2 to a top at 1.0, d is -0.2, and a movement of -0.5 becomes -0.2.
            const double d = coordinate(shape, m, std::size_t(i + 1)) - box_min(box, m);
            return d <= epsilon && d >= movement ? d : movement;
        }
    }
    return movement;
}

}  // namespace calyra_physics::collision
