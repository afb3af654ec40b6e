#pragma once
// The shape that a fluid offers to a ray: a box from the block's floor to the
// fluid's surface.

#include "blocks/fluid.hpp"
#include "calyra-physics/collision/shape.hpp"

namespace calyra_physics::fluids {

// One of ten shared shapes by the fluid's amount (0 to 8 of a block in
// ninths); an amount past the table gives the full-height one.
const collision::CollisionShape& fluid_shape(const blocks::FluidState& fluid);

}  // namespace calyra_physics::fluids
