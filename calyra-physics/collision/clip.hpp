#pragma once
// Rays through the block grid, and the blocks a moving box passes through.

#include "calyra-core/position.hpp"
#include "calyra-core/shape.hpp"
#include "calyra-physics/collision/block_shapes.hpp"
#include "calyra-physics/collision/block_source.hpp"

#include <cstdint>
#include <optional>
#include <unordered_set>

namespace calyra_physics::collision {

using calyra_core::BlockHitResult;
using calyra_core::Direction;

enum class ClipFluidMode : std::uint8_t {
    NoFluid = 0,
    // Fluid amount 8 or more.
    SourcesOnly = 1,
    AnyFluid = 2,
    WaterOnly = 3,
};

struct ClipRequest {
    Vec3 from;
    Vec3 to;
    ClipShapeMode shape_mode = ClipShapeMode::Outline;
    ClipFluidMode fluid_mode = ClipFluidMode::NoFluid;
};

Direction opposite(Direction d) noexcept;
// The face whose normal points most along v; North for a zero vector, and
// the earlier face on a tie.
Direction nearest_direction(const Vec3& v) noexcept;

// The first face of the block-local shape at pos that the segment enters,
// or, when the segment starts inside a full cell, that point marked inside.
std::optional<BlockHitResult> clip_shape(const CollisionShape& shape, const Vec3& from,
                                         const Vec3& to, const BlockPos& pos);
// The nearer of the block's and its fluid's hits, the block's on a tie.
std::optional<BlockHitResult> clip_block_at(const BlockSource& world, const ClipRequest& request,
                                            const BlockPos& pos);
// The first hit along the segment, cell by cell; a miss at `to` when none.
BlockHitResult world_clip(const BlockSource& world, const ClipRequest& request);

using BlockPosSet = std::unordered_set<BlockPos, calyra_core::BlockPosHash>;

// The blocks of the box at its end, and for a movement of about a block or
// more those that it swept on its way, for at most 17 cells of travel.
BlockPosSet blocks_crossed_by_movement(const Vec3& from, const Vec3& to, const Aabb& box);

}  // namespace calyra_physics::collision
