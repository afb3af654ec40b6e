#pragma once
// What the blocks that the local player passed through in a tick do to it:
// bubble columns pull it down or push it up.

#include "calyra-entity/components.hpp"
#include "calyra-physics/collision/block_source.hpp"
#include "calyra-physics/components.hpp"
#include "platform/ecs/ecs.hpp"

namespace calyra_physics {

void apply_effects_of_blocks_passed(calyra_entity::Physics& physics,
                                    const calyra_core::Vec3& position,
                                    const calyra_entity::EntityDimensions& dimensions,
                                    const collision::BlockSource& world);

using BlockEffectsQuery =
    platform::ecs::Query<platform::ecs::Mut<calyra_entity::Physics>, const calyra_entity::Position&,
                         const calyra_entity::EntityDimensions&, const calyra_world::WorldName&,
                         platform::ecs::With<calyra_entity::LocalEntity>,
                         platform::ecs::With<HasClientLoaded>>;
void apply_effects_from_blocks(BlockEffectsQuery q,
                               platform::ecs::Res<calyra_world::Worlds> worlds);

}  // namespace calyra_physics
