#pragma once
// Axis-aligned boxes, the six faces, ray clips and sweeps, and the listing
// of the block positions that a box covers.

#include "calyra-core/position.hpp"

#include <tl/expected.hpp>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace calyra_core {

enum class Direction : std::uint8_t { Down = 0, Up = 1, North = 2, South = 3, West = 4, East = 5 };

struct Aabb {
    double min_x = 0, min_y = 0, min_z = 0;
    double max_x = 0, max_y = 0, max_z = 0;
    friend bool operator==(const Aabb&, const Aabb&) = default;
};

struct BlockHitResult {
    Vec3 location;
    bool miss = false;
    Direction direction = Direction::Down;
    BlockPos block_pos;
    bool inside = false;
    bool world_border = false;
    friend bool operator==(const BlockHitResult&, const BlockHitResult&) = default;
};

// Clips the ray segment start .. start + delta against one box. `best` is
// the smallest fraction of delta found so far and is lowered on a nearer
// hit; the face of the nearest hit so far is returned (`face` when this box
// gives no nearer one). A delta component within 1e-7 of zero counts as
// parallel to that axis' faces.
std::optional<Direction> clip_aabb(const Aabb& box, const Vec3& start, const Vec3& delta,
                                   double& best, std::optional<Direction> face) noexcept;

// The nearest hit of the ray start .. end on the boxes (in block units,
// moved by the block position), or none.
std::optional<BlockHitResult> clip_shape_boxes(std::span<const Aabb> boxes, const Vec3& start,
                                               const Vec3& end, const BlockPos& pos) noexcept;

// Does the box, moving by delta, touch any box of the list?
bool aabb_sweep_hits_any(const Aabb& moving, const Vec3& delta,
                         std::span<const Aabb> boxes) noexcept;

// Why block_positions_in_box refused a box.
struct BoxRangeError {
    enum class Kind : std::uint8_t { InvertedX, InvertedY, InvertedZ, TooManyPositions };
    Kind kind = Kind::InvertedX;
    // The number of positions the box would hold (TooManyPositions), at
    // least max_positions + 1; not computed past that.
    std::uint64_t count = 0;
    // "assertion failed: min.x <= max.x", ... or the count refusal.
    std::string display() const;
    friend bool operator==(const BoxRangeError&, const BoxRangeError&) = default;
};

// The most positions one box may list. The boxes come from entities' sizes
// and movement; anything larger is a bad position from outside, refused
// instead of allocating for it.
inline constexpr std::uint64_t max_box_positions = std::uint64_t{1} << 21;

// Every position from min to max, both inclusive; x changes fastest, then y,
// then z. The corners must be ordered on every axis (tested x, y, z).
tl::expected<std::vector<BlockPos>, BoxRangeError> block_positions_in_box(const BlockPos& min,
                                                                          const BlockPos& max);

}  // namespace calyra_core
