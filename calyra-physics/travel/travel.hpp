#pragma once
// The tick step that moves the local player by its velocity: gliding,
// swimming, wading in lava or walking and falling through air, then
// gravity, drag and friction for the next tick.

#include "calyra-physics/collision/movement.hpp"
#include "platform/ecs/ecs.hpp"

namespace calyra_physics::travel {

using collision::MoveContext;
using collision::entity_collisions::LastBoundingBox;

// One entity's step, with the context filled but for the gravity, which it
// works out itself. `fall_flying` is null when the entity has none.
void travel_entity(MoveContext& ctx, bool* fall_flying);

using TravelQuery = platform::ecs::Query<
    platform::ecs::Entity, const calyra_entity::Attributes&, const calyra_world::WorldName&,
    const calyra_entity::OnClimbable&, const calyra_entity::Jumping&,
    platform::ecs::Opt<const client_movement::ClientMovementState&>,
    platform::ecs::Opt<const Sprinting&>, platform::ecs::Opt<const calyra_entity::data::Pose&>,
    platform::ecs::Opt<const PlayerAbilities&>, platform::ecs::Mut<calyra_entity::Physics>,
    platform::ecs::Mut<calyra_entity::LookDirection>, platform::ecs::Mut<calyra_entity::Position>,
    platform::ecs::Opt<platform::ecs::Mut<FallFlying>>,
    platform::ecs::Opt<const quenk::ExtraAttributes&>,
    platform::ecs::Opt<platform::ecs::Mut<quenk::LivingSpeed>>,
    platform::ecs::Opt<const calyra_core::GameMode&>,
    platform::ecs::Opt<const calyra_entity::ActiveEffects&>,
    platform::ecs::With<calyra_entity::LocalEntity>, platform::ecs::With<HasClientLoaded>>;
using BoxQuery = platform::ecs::Query<const LastBoundingBox&>;
using CollidableQuery =
    platform::ecs::Query<platform::ecs::Entity, platform::ecs::Or<platform::ecs::With<AbstractBoat>,
                                                                  platform::ecs::With<Shulker>>>;

void travel(TravelQuery q, platform::ecs::Res<calyra_world::Worlds> worlds, BoxQuery boxes,
            CollidableQuery collidable);

}  // namespace calyra_physics::travel
