/*
 * Tests line segments and moving boxes against sets of boxes, and lists the block positions in an
 * integer box. A segment is followed as a fraction t, 0 at its start and 1 at its end. clip_axis
 * checks one pair of faces, clip_aabb runs it for the three axes, and `best` is passed along by
 * reference, so that each hit found has to be nearer than the last. The sweep of a moving box is
 * reduced to the same segment test by growing the obstacles.
 */
#include "calyra-core/shape.hpp"

#include <fmt/format.h>

namespace calyra_core {

namespace {

// Serves both as the least movement that counts along an axis and as the slack at the edges of a
// face.
constexpr double epsilon = 1e-7;

// One pair of faces: the ray's component along the axis (d, s), the box's
// extent on it (lo, hi), and the two other axes' start, delta and extents.
void clip_axis(double d, double s, double lo, double hi, Direction positive_face,
               Direction negative_face, double s1, double d1, double lo1, double hi1, double s2,
               double d2, double lo2, double hi2, double& best, std::optional<Direction>& face) {
    double plane;
    Direction side;
    // A ray moving up the axis can enter only through the low face, which is why callers pass
    // West, Down and North as positive_face. With almost no movement the division below would be
    // meaningless.
    if (d > epsilon) {
        plane = lo;
        side = positive_face;
    } else if (d < -epsilon) {
        plane = hi;
        side = negative_face;
    } else {
        return;
    }
    const double t = (plane - s) / d;
    // Strict on both sides: a ray that starts on the plane does not hit it, and on a tie the
    // earlier face stays. From s = 0 with d = 4, a plane at 1 gives t = 0.25.
    if (!(t > 0.0 && t < best)) return;
    const double p1 = s1 + d1 * t;
    const double p2 = s2 + d2 * t;
    // The slack lets a ray along the seam between two boxes hit one of them instead of slipping
    // through.
    if (lo1 - epsilon < p1 && p1 < hi1 + epsilon && lo2 - epsilon < p2 && p2 < hi2 + epsilon) {
        best = t;
        face = side;
    }
}

// The lower bounds belong to the box and the upper ones do not, so a point on the plane shared by
// two adjacent boxes is inside just one.
bool inside(const Vec3& c, const Aabb& g) {
    return g.min_x <= c.x && c.x < g.max_x && g.min_y <= c.y && c.y < g.max_y && g.min_z <= c.z &&
           c.z < g.max_z;
}

}  // namespace

// `best` and `face` describe the same hit and must be carried together; with no nearer hit, both
// stay as passed in. Only entry faces are tested, so a segment that starts inside the box gets no
// hit from it.
std::optional<Direction> clip_aabb(const Aabb& b, const Vec3& s, const Vec3& d, double& best,
                                   std::optional<Direction> face) noexcept {
    clip_axis(d.x, s.x, b.min_x, b.max_x, Direction::West, Direction::East, s.y, d.y, b.min_y,
              b.max_y, s.z, d.z, b.min_z, b.max_z, best, face);
    clip_axis(d.y, s.y, b.min_y, b.max_y, Direction::Down, Direction::Up, s.x, d.x, b.min_x,
              b.max_x, s.z, d.z, b.min_z, b.max_z, best, face);
    clip_axis(d.z, s.z, b.min_z, b.max_z, Direction::North, Direction::South, s.x, d.x, b.min_x,
              b.max_x, s.y, d.y, b.min_y, b.max_y, best, face);
    return face;
}

std::optional<BlockHitResult> clip_shape_boxes(std::span<const Aabb> boxes, const Vec3& start,
                                               const Vec3& end, const BlockPos& pos) noexcept {
    // Since t must be below `best`, a face touched exactly at the end of the segment is no hit.
    double best = 1.0;
    std::optional<Direction> face;
    const Vec3 delta = end - start;
    const double px = pos.x, py = pos.y, pz = pos.z;
    for (const Aabb& b : boxes) {
        // The boxes are relative to their block, while the segment is in world coordinates.
        const Aabb moved{b.min_x + px, b.min_y + py, b.min_z + pz,
                         b.max_x + px, b.max_y + py, b.max_z + pz};
        face = clip_aabb(moved, start, delta, best, face);
    }
    if (!face) return std::nullopt;
    BlockHitResult hit;
    hit.location =
        Vec3{start.x + delta.x * best, start.y + delta.y * best, start.z + delta.z * best};
    hit.direction = *face;
    hit.block_pos = pos;
    return hit;
}

// Growing each obstacle by half the moving box's size lets the centre stand for the whole box. A
// unit box at 0 .. 1 has its centre at 0.5, and an obstacle at 3 .. 4 grows to 2.5 .. 4.5; moving
// by 6 passes right through, and the clip finds it at t = 1/3.
bool aabb_sweep_hits_any(const Aabb& m, const Vec3& delta, std::span<const Aabb> boxes) noexcept {
    const Vec3 h{(m.max_x - m.min_x) / 2, (m.max_y - m.min_y) / 2, (m.max_z - m.min_z) / 2};
    const Vec3 c0{m.min_x + h.x, m.min_y + h.y, m.min_z + h.z};
    const Vec3 c1 = c0 + delta;
    for (const Aabb& b : boxes) {
        const Aabb g{b.min_x - h.x, b.min_y - h.y, b.min_z - h.z,
                     b.max_x + h.x, b.max_y + h.y, b.max_z + h.z};
        // The clip misses a centre that starts inside and any movement too small for it, so both
        // end points are tested separately.
        if (inside(c1, g) || inside(c0, g)) return true;
        double best = 1.0;
        if (clip_aabb(g, c0, delta, best, std::nullopt)) return true;
    }
    return false;
}

std::string BoxRangeError::display() const {
    switch (kind) {
        case Kind::InvertedX:
            return "assertion failed: min.x <= max.x";
        case Kind::InvertedY:
            return "assertion failed: min.y <= max.y";
        case Kind::InvertedZ:
            return "assertion failed: min.z <= max.z";
        case Kind::TooManyPositions:
            break;
    }
    // The count is the first product over the limit, perhaps before all axes are multiplied in,
    // hence "or more".
    return fmt::format("a box of {} block positions or more exceeds the limit of {}", count,
                       max_box_positions);
}

tl::expected<std::vector<BlockPos>, BoxRangeError> block_positions_in_box(const BlockPos& min,
                                                                          const BlockPos& max) {
    using K = BoxRangeError::Kind;
    // Equal corners are valid and give one position, as both ends are included. The first inverted
    // axis is the one reported.
    if (min.x > max.x) return tl::unexpected(BoxRangeError{K::InvertedX, 0});
    if (min.y > max.y) return tl::unexpected(BoxRangeError{K::InvertedY, 0});
    if (min.z > max.z) return tl::unexpected(BoxRangeError{K::InvertedZ, 0});
    // Extents in 64 bits (each up to 2^32); the product is checked step by
    // step so that it cannot overflow.
    const std::uint64_t w = static_cast<std::uint64_t>(std::int64_t{max.x} - min.x + 1);
    const std::uint64_t h = static_cast<std::uint64_t>(std::int64_t{max.y} - min.y + 1);
    const std::uint64_t d = static_cast<std::uint64_t>(std::int64_t{max.z} - min.z + 1);
    const auto too_many = [](std::uint64_t n) {
        return tl::unexpected(BoxRangeError{K::TooManyPositions, n});
    };
    if (w > max_box_positions) return too_many(w);
    if (w * h > max_box_positions) return too_many(w * h);
    if (w * h * d > max_box_positions) return too_many(w * h * d);
    std::vector<BlockPos> out;
    out.reserve(static_cast<std::size_t>(w * h * d));
    // The counters are 64-bit so that a maximum of 2^31 - 1 can be passed and the loop ends. x
    // varies fastest, then y, then z.
    for (std::int64_t z = min.z; z <= max.z; ++z)
        for (std::int64_t y = min.y; y <= max.y; ++y)
            for (std::int64_t x = min.x; x <= max.x; ++x)
                out.push_back(BlockPos{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y),
                                       static_cast<std::int32_t>(z)});
    return out;
}

}  // namespace calyra_core
