#pragma once
// The collision shapes of the blocks around a box, and how far a box may
// move along one axis before it meets a shape.

#include "calyra-physics/collision/block_source.hpp"
#include "calyra-physics/collision/shape.hpp"

#include <vector>

namespace calyra_physics::collision {

// The collision shapes, moved to their block positions and offsets, of the
// blocks around the box that overlap it by more than 1e-7 (full blocks: by
// any positive amount), in walk order: x fastest, then y, then z.
std::vector<CollisionShape> gather_block_shapes(const BlockSource& world, const Aabb& box);
// The same into `out`, which is cleared first; a caller that keeps `out`
// between walks reuses its storage.
void gather_block_shapes_into(const BlockSource& world, const Aabb& box,
                              std::vector<CollisionShape>& out);

// The part of `movement` along `axis` that the box can travel before its face
// meets a full cell of the shape.
double collide_along_axis(const CollisionShape& shape, Axis axis, const Aabb& box, double movement);

}  // namespace calyra_physics::collision
