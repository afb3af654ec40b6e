#pragma once
// The tick step that prepares the local player for travel: flying controls,
// the jump delay, the cut-off of tiny velocities, sinking, swimming up and
// jumping off the ground.

#include "calyra-entity/components.hpp"
#include "calyra-physics/client_movement.hpp"
#include "calyra-physics/collision/block_source.hpp"
#include "calyra-physics/components.hpp"
#include "calyra-physics/quenk.hpp"
#include "platform/ecs/ecs.hpp"

namespace calyra_physics {

using calyra_core::Vec3;
using calyra_entity::ActiveEffects;
using calyra_entity::Physics;

// The jump; `world` is null when the entity's world is gone, and then the
// jump changes nothing.
void jump_from_ground(Physics& physics, const Vec3& position, float y_rot, bool sprinting,
                      const collision::BlockSource* world, const ActiveEffects& effects,
                      const quenk::ExtraAttributes* extra);

struct AiStepInput {
    // Null when the entity has no Jumping.
    const bool* jumping = nullptr;
    Vec3 position;
    float y_rot = 0;
    bool sprinting = false;
    const ActiveEffects* effects = nullptr;
    registries::EntityKind kind{};
    bool sneak = false;
    const PlayerAbilities* abilities = nullptr;
    const quenk::ExtraAttributes* extra = nullptr;
    const calyra_core::GameMode* game_mode = nullptr;
    const collision::BlockSource* world = nullptr;
};
void ai_step_entity(Physics& physics, const AiStepInput& in);

using AiStepQuery = platform::ecs::Query<
    platform::ecs::Mut<Physics>, platform::ecs::Opt<const calyra_entity::Jumping&>,
    const calyra_entity::Position&, const calyra_entity::LookDirection&, const Sprinting&,
    const ActiveEffects&, const calyra_world::WorldName&, const calyra_entity::EntityKindComponent&,
    const client_movement::ClientMovementState&, platform::ecs::Opt<const PlayerAbilities&>,
    platform::ecs::Opt<const quenk::ExtraAttributes&>,
    platform::ecs::Opt<const calyra_core::GameMode&>,
    platform::ecs::With<calyra_entity::LocalEntity>, platform::ecs::With<HasClientLoaded>>;
void ai_step(AiStepQuery q, platform::ecs::Res<calyra_world::Worlds> worlds);

}  // namespace calyra_physics
