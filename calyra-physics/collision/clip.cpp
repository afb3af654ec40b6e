/*
 * Follows segments through the block grid. GridWalk yields the cells in the order the segment
 * enters them; world_clip runs clip_block_at on each until one gives a hit, and clip_block_at
 * clips the segment against the block's shape and, if asked, its fluid's.
 * blocks_crossed_by_movement uses the same walk to collect the blocks that a moving box sweeps. No
 * state is kept between calls.
 */
#include "calyra-physics/collision/clip.hpp"

#include "blocks/fluid.hpp"
#include "calyra-physics/fluids/fluid_shape.hpp"
#include "platform/base/numeric.hpp"

#include <cmath>
#include <limits>

namespace calyra_physics::collision {

namespace {

constexpr double max_double = std::numeric_limits<double>::max();

double dot(const Vec3& a, const Vec3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

std::int32_t block_of(double v) {
    return platform::saturating_floor<std::int32_t>(v);
}

BlockPos block_at(const Vec3& v) {
    return {block_of(v.x), block_of(v.y), block_of(v.z)};
}

// The cells a segment from `start` along `delta` passes, one face at a time.
// Cells are held in 64 bits so that stepping past the i32 limits cannot
// wrap; such cells hold no block.
struct GridWalk {
    std::int64_t cell[3];
    int step[3];
    // Times here are fractions of the whole segment: t_delta is the time to cross one cell on an
    // axis, t_max the time at which its next face is reached. Starting at 0.25 with a delta of 2,
    // t_delta is 0.5 and t_max is 0.375, then 0.875, then 1.375, which is past the end. With a
    // delta of -2 the first face is at 0.125.
    double t_delta[3];
    double t_max[3];

    GridWalk(const Vec3& start, const Vec3& delta) {
        const double s[3] = {start.x, start.y, start.z};
        const double v[3] = {delta.x, delta.y, delta.z};
        for (int a = 0; a < 3; ++a) {
            cell[a] = block_of(s[a]);
            step[a] = v[a] > 0 ? 1 : v[a] < 0 ? -1 : 0;
            // An axis without movement gets a huge time, so it is not chosen again and again. If
            // its start is a whole number, t_max begins at 0 and one step is spent on it that
            // leaves the cell unchanged.
            t_delta[a] = step[a] == 0 ? max_double : step[a] / v[a];
            const double frac = s[a] - std::floor(s[a]);
            t_max[a] = step[a] > 0 ? t_delta[a] * (1 - frac) : t_delta[a] * frac;
        }
    }

    // A face reached at exactly 1 still counts, so the cell that the segment's end touches is
    // visited.
    bool more() const { return t_max[0] <= 1 || t_max[1] <= 1 || t_max[2] <= 1; }

    void advance() {
        int a;
        // Steps over the face that is reached first. The strict comparisons give a tie to the
        // later axis: z before y, y before x.
        if (t_max[0] < t_max[1])
            a = t_max[0] < t_max[2] ? 0 : 2;
        else
            a = t_max[1] < t_max[2] ? 1 : 2;
        cell[a] += step[a];
        t_max[a] += t_delta[a];
    }

    std::optional<BlockPos> pos() const {
        for (std::int64_t c : cell)
            if (c < std::numeric_limits<std::int32_t>::min() ||
                c > std::numeric_limits<std::int32_t>::max())
                return std::nullopt;
        return BlockPos{std::int32_t(cell[0]), std::int32_t(cell[1]), std::int32_t(cell[2])};
    }
};

std::optional<BlockHitResult> clip_cell(const BlockSource& world, const ClipRequest& request,
                                        const GridWalk& walk) {
    const std::optional<BlockPos> pos = walk.pos();
    if (!pos) return std::nullopt;
    return clip_block_at(world, request, *pos);
}

// Adds every position from `min` to `max` (both inclusive); a range too
// large to list is left out.
void add_range(BlockPosSet& set, const BlockPos& min, const BlockPos& max) {
    auto positions = calyra_core::block_positions_in_box(min, max);
    if (!positions) return;
    set.insert(positions->begin(), positions->end());
}

// Follows the box's minimum corner from a to b. For each cell entered it finds the entry point and
// adds the blocks from that cell to the one that then holds the box's maximum corner. The cell of
// `a` itself is not added by a step that leaves it.
void add_blocks_along_travel(BlockPosSet& set, const Vec3& a, const Vec3& b, const Aabb& box) {
    const Vec3 w = b - a;
    const Vec3 size{box.max_x - box.min_x, box.max_y - box.min_y, box.max_z - box.min_z};
    GridWalk walk(a, w);
    for (int examined = 0; examined < 17 && walk.more(); ++examined) {
        walk.advance();
        const std::optional<BlockPos> c = walk.pos();
        if (!c) continue;
        const Aabb cell{double(c->x), double(c->y), double(c->z),
                        c->x + 1.0,   c->y + 1.0,   c->z + 1.0};
        double t = 1.0;
        if (!calyra_core::clip_aabb(cell, a, w, t, std::nullopt)) continue;
        const Vec3 q = a + w * t;
        // Entry points lie on a cell face, where flooring could pick either side, so the point is
        // drawn just inside the cell. A corner entering cell 3 from above at x 4.0 becomes
        // 3.99999; with a box 0.6 wide the far corner is at 4.59999, and blocks 3 and 4 are added.
        const Vec3 clamped{std::clamp(q.x, cell.min_x + 1e-5, cell.max_x - 1e-5),
                           std::clamp(q.y, cell.min_y + 1e-5, cell.max_y - 1e-5),
                           std::clamp(q.z, cell.min_z + 1e-5, cell.max_z - 1e-5)};
        add_range(set, *c, block_at(clamped + size));
    }
}

}  // namespace

Direction opposite(Direction d) noexcept {
    switch (d) {
        case Direction::Down:
            return Direction::Up;
        case Direction::Up:
            return Direction::Down;
        case Direction::North:
            return Direction::South;
        case Direction::South:
            return Direction::North;
        case Direction::West:
            return Direction::East;
        case Direction::East:
            return Direction::West;
    }
    // Reached only by a value that is none of the enumerators.
    return d;
}

Direction nearest_direction(const Vec3& v) noexcept {
    static constexpr struct {
        Direction d;
        Vec3 normal;
    } faces[] = {
        {Direction::Down, {0, -1, 0}},  {Direction::Up, {0, 1, 0}},
        {Direction::North, {0, 0, -1}}, {Direction::South, {0, 0, 1}},
        {Direction::West, {-1, 0, 0}},  {Direction::East, {1, 0, 0}},
    };
    // Only a positive product can win, so a vector holding a NaN also keeps the default.
    double best = 0;
    Direction answer = Direction::North;
    for (const auto& f : faces) {
        const double d = dot(v, f.normal);
        if (d > best) {
            best = d;
            answer = f.d;
        }
    }
    return answer;
}

std::optional<BlockHitResult> clip_shape(const CollisionShape& shape, const Vec3& from,
                                         const Vec3& to, const BlockPos& pos) {
    if (is_empty(shape)) return std::nullopt;
    const Vec3 d = to - from;
    // Segments shorter than about 0.0003 blocks hit nothing.
    if (dot(d, d) < 1e-7) return std::nullopt;
    // The inside test looks a thousandth of the way along, not at the start itself: a segment
    // starting on a face counts as inside if it heads into the cell, but not if it heads away. The
    // hit then reports this point as its location.
    const Vec3 p = from + d * 0.001;
    const std::int32_t ix = find_index(shape, Axis::X, p.x - pos.x);
    const std::int32_t iy = find_index(shape, Axis::Y, p.y - pos.y);
    const std::int32_t iz = find_index(shape, Axis::Z, p.z - pos.z);
    if (shape.cells().cell_is_full(ix, iy, iz)) {
        BlockHitResult hit;
        hit.location = p;
        // The reported face looks back along the segment, so a mostly downward one gives Up.
        hit.direction = opposite(nearest_direction(d));
        hit.block_pos = pos;
        hit.inside = true;
        return hit;
    }
    const std::vector<Aabb> boxes = shape_boxes(shape);
    return calyra_core::clip_shape_boxes(boxes, from, to, pos);
}

std::optional<BlockHitResult> clip_block_at(const BlockSource& world, const ClipRequest& request,
                                            const BlockPos& pos) {
    // A position without a state is clipped as a default-constructed BlockState.
    const BlockState state = world.block_state(pos).value_or(BlockState());
    const blocks::FluidState fluid = blocks::fluid_state_of_block_state(state);
    const ShapeRef block_shape = clip_block_shape(request.shape_mode, state, pos);
    std::optional<BlockHitResult> block = clip_shape(*block_shape, request.from, request.to, pos);

    bool with_fluid = false;
    switch (request.fluid_mode) {
        case ClipFluidMode::NoFluid:
            break;
        case ClipFluidMode::SourcesOnly:
            with_fluid = fluid.amount >= 8;
            break;
        case ClipFluidMode::AnyFluid:
            with_fluid = fluid.kind != blocks::FluidKind::Empty;
            break;
        case ClipFluidMode::WaterOnly:
            with_fluid = fluid.kind == blocks::FluidKind::Water;
            break;
    }
    std::optional<BlockHitResult> in_fluid;
    if (with_fluid)
        in_fluid = clip_shape(fluids::fluid_shape(fluid), request.from, request.to, pos);

    // Having no hit measures as the largest double, so a real hit on either side wins. When both
    // are missing the two are equal, and the empty block result is returned.
    auto distance = [&](const std::optional<BlockHitResult>& hit) {
        if (!hit) return max_double;
        const Vec3 d = hit->location - request.from;
        return dot(d, d);
    };
    return distance(block) <= distance(in_fluid) ? block : in_fluid;
}

BlockHitResult world_clip(const BlockSource& world, const ClipRequest& request) {
    const Vec3 &from = request.from, &to = request.to;
    if (from != to) {
        // Both ends are stretched by a ten-millionth of the length so that an end lying exactly on
        // a face also brings in the cell beyond it. From x 2.0 to 5.0 the walk starts at
        // 1.9999997, in cell 1. Only the walk uses the stretched ends; the shapes are clipped
        // against the request's own.
        const Vec3 s = from + (from - to) * 1e-7;
        const Vec3 e = to + (to - from) * 1e-7;
        GridWalk walk(s, e - s);
        if (auto hit = clip_cell(world, request, walk)) return *hit;
        while (walk.more()) {
            walk.advance();
            if (auto hit = clip_cell(world, request, walk)) return *hit;
        }
    }
    // Also the answer when both ends are the same point; the direction is then North.
    BlockHitResult miss;
    miss.location = to;
    miss.direction = nearest_direction(from - to);
    miss.block_pos = block_at(to);
    miss.miss = true;
    return miss;
}

BlockPosSet blocks_crossed_by_movement(const Vec3& from, const Vec3& to, const Aabb& box) {
    const BlockPos min = block_at({box.min_x, box.min_y, box.min_z});
    const BlockPos max = block_at({box.max_x, box.max_y, box.max_z});
    const Vec3 m = to - from;
    BlockPosSet set;
    // The single-precision square of 0.99999.
    if (dot(m, m) >= double(0.99999f * 0.99999f)) {
        // `box` is where the movement ended, so the corner set out from `corner - m`. With the
        // corner now at x 10 after a move of 3, the walk runs from 7 to 10.
        const Vec3 corner{box.min_x, box.min_y, box.min_z};
        add_blocks_along_travel(set, corner - m, corner, box);
    }
    // Added for long movements too, since the walk may stop at its cell limit before the end; the
    // set drops the repeats.
    add_range(set, min, max);
    return set;
}

}  // namespace calyra_physics::collision
