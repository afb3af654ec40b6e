#pragma once
// How deep the local player stands in water and lava, and the push of their
// current; the flow direction of a fluid block and whether a block blocks
// motion.

#include "blocks/fluid.hpp"
#include "calyra-entity/components.hpp"
#include "calyra-physics/collision/block_source.hpp"
#include "calyra-physics/components.hpp"
#include "platform/ecs/ecs.hpp"

namespace calyra_physics::fluids {

using calyra_core::BlockPos;
using calyra_core::Vec3;

// Measures the fluid of one kind in the box and pushes the velocity along
// its current; true when the box touches that fluid.
bool update_fluid_height_and_push(calyra_entity::Physics& physics,
                                  const collision::BlockSource& world, blocks::FluidKind kind,
                                  double strength);
// The unit horizontal direction in which the fluid at pos flows, or zero.
Vec3 fluid_flow(const blocks::FluidState& fluid, const collision::BlockSource& world,
                const BlockPos& pos);
bool blocks_motion(blocks::BlockState state);

using FluidQuery =
    platform::ecs::Query<platform::ecs::Mut<calyra_entity::Physics>, const calyra_entity::Position&,
                         const calyra_world::WorldName&,
                         platform::ecs::With<calyra_entity::LocalEntity>,
                         platform::ecs::With<HasClientLoaded>>;
void update_in_water_state_and_do_fluid_pushing(FluidQuery q,
                                                platform::ecs::Res<calyra_world::Worlds> worlds);

// An empty stage of the physics chain.
void update_swimming();

}  // namespace calyra_physics::fluids
