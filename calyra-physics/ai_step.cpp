/*
 * Changes an entity's velocity, movement input and jump delay for one tick, without moving it.
 * `ai_step` collects the components of each matching entity, keeps its world locked for reading
 * and passes plain pointers to `ai_step_entity`, which works without the ECS. That function calls
 * `jump_from_ground` only when neither swimming up nor the jump delay applies.
 */
#include "calyra-physics/ai_step.hpp"

#include "blocks/block_definition.hpp"
#include "calyra-physics/collision/movement.hpp"
#include "calyra-physics/collision/world_blocks.hpp"
#include "calyra-world/shared_world.hpp"
#include "registries/generated/entity_kinds.hpp"
#include "registries/generated/mob_effects.hpp"

#include <algorithm>
#include <cmath>

namespace calyra_physics {

namespace {

// The block at the feet decides if its factor is not 1; otherwise the block half a unit lower
// does. At y = 64 that is the block at 63. Where no state is found for either, the factor is 1.
float jump_factor_at(const collision::BlockSource& world, const Vec3& position) {
    const calyra_core::BlockPos feet = calyra_entity::block_pos_of(position);
    if (const auto state = world.block_state(feet)) {
        const float f = blocks::block_state_definition(*state).behavior().jump_factor;
        if (f != 1.0f) return f;
    }
    const calyra_core::BlockPos below{feet.x, calyra_entity::block_coordinate(position.y - 0.5),
                                      feet.z};
    if (const auto state = world.block_state(below))
        return blocks::block_state_definition(*state).behavior().jump_factor;
    return 1.0f;
}

}  // namespace

void jump_from_ground(Physics& physics, const Vec3& position, float y_rot, bool sprinting,
                      const collision::BlockSource* world, const ActiveEffects& effects,
                      const quenk::ExtraAttributes* extra) {
    if (!world) return;
    const float strength = extra ? float(extra->jump_strength.value()) : 0.42f;
    const float factor = jump_factor_at(*world, position);
    float boost = 0;
    // Amplifiers count from 0, so amplifier 1 adds 0.2 and a default jump becomes 0.62. The boost
    // is added after the block factor and is not scaled by it.
    if (const auto amplifier = effects.amplifier(registries::MobEffect::JumpBoost))
        boost = float(std::int64_t{*amplifier} + 1) * 0.1f;
    const float power = strength * factor + boost;
    // A jump factor of 0 without a boost ends here, before the sprint push and the impulse flag.
    if (double(power) <= double(1.0e-5f)) return;
    Vec3& v = physics.velocity;
    // A rise that is already faster than the jump is kept.
    v.y = std::isnan(v.y) ? double(power) : std::max(double(power), v.y);
    if (sprinting) {
        // Degrees to radians. Facing yaw 0, the push is 0.2 along +z.
        const float r = y_rot * 0.017453292f;
        v.x += double(collision::table_sin(r) * -0.2f);
        v.z += double(collision::table_cos(r) * 0.2f);
    }
    physics.has_impulse = true;
}

void ai_step_entity(Physics& p, const AiStepInput& in) {
    const bool flying = in.abilities && in.abilities->flying;
    const bool jumping = in.jumping && *in.jumping;
    if (in.game_mode && *in.game_mode == calyra_core::GameMode::Spectator) {
        // The old value has to be saved before the flag is cleared.
        p.last_on_ground = p.on_ground;
        p.on_ground = false;
    }
    if (flying) {
        // Jump and sneak together cancel out.
        const int j = (jumping ? 1 : 0) - (in.sneak ? 1 : 0);
        if (j != 0) p.velocity.y += double(float(j) * in.abilities->flying_speed * 3.0f);
    }
    // Counted down before the jump check below: with jump held, the delay of 10 set by a jump
    // reaches 0 ten ticks later, and that tick can jump again.
    if (p.no_jump_delay > 0) --p.no_jump_delay;

    Vec3& v = p.velocity;
    if (in.kind == registries::EntityKind::Player) {
        // Players are cut off by horizontal speed, 0.003 squared, not per axis. With x and z both
        // 0.0025 the sum is 1.25e-5 and both stay, while the other branch would zero them.
        if (v.x * v.x + v.z * v.z < 9.0e-6) {
            v.x = 0;
            v.z = 0;
        }
        if (std::abs(v.y) < 0.003) v.y = 0;
    } else {
        if (std::abs(v.x) < 0.003) v.x = 0;
        if (std::abs(v.z) < 0.003) v.z = 0;
        if (std::abs(v.y) < 0.003) v.y = 0;
        p.strafe_input *= 0.98f;
        p.forward_input *= 0.98f;
    }
    if (in.sneak && p.in_water) v.y += double(-0.04f);

    // Releasing jump clears the delay, so tapping can jump sooner than holding.
    if (!jumping || flying) {
        p.no_jump_delay = 0;
        return;
    }
    const bool in_lava = p.lava_height > 0;
    // Lava height is used when the entity is in both fluids.
    const double depth = in_lava ? p.lava_height : p.in_water ? p.water_height : 0;
    const bool swimming = p.in_water && depth > 0;
    // In fluid no deeper than 0.4 an entity on the ground falls through to the normal jump.
    if (swimming && (depth > 0.4 || !p.on_ground)) {
        v.y += double(0.04f);
    } else if (in_lava && (depth > 0.4 || !p.on_ground)) {
        v.y += double(0.04f);
    } else if ((p.on_ground || (swimming && depth <= 0.4)) && p.no_jump_delay == 0) {
        // `effects` is dereferenced here, so it must be set although its default is null.
        jump_from_ground(p, in.position, in.y_rot, in.sprinting, in.world, *in.effects, in.extra);
        p.no_jump_delay = 10;
    }
}

void ai_step(AiStepQuery q, platform::ecs::Res<calyra_world::Worlds> worlds) {
    for (auto [physics, jumping, position, look, sprinting, effects, name, kind, movement,
               abilities, extra, game_mode] : q) {
        const calyra_world::SharedWorldRef world = calyra_world::worlds_get(*worlds, name);
        // Declared outside the branch so that the lock outlives the block view, which reads the
        // guarded chunk store until the call below is done. They are destroyed in reverse order,
        // the view first.
        std::optional<calyra_world::Locked<calyra_world::SharedWorld>::ReadGuard> guard;
        std::optional<collision::ChunkStoreBlocks> blocks;
        if (world) {
            guard.emplace(world->read());
            blocks.emplace(*(*guard)->chunk_store);
        }
        AiStepInput in;
        in.jumping = jumping ? &jumping->value : nullptr;
        in.position = position;
        in.y_rot = look.y_rot;
        in.sprinting = sprinting.value;
        in.effects = &effects;
        in.kind = kind.kind;
        in.sneak = movement.sneak;
        in.abilities = abilities;
        in.extra = extra;
        in.game_mode = game_mode;
        // Without a world only the jump is lost; the rest of the step still runs.
        in.world = blocks ? &*blocks : nullptr;
        ai_step_entity(*physics, in);
    }
}

platform::ecs::SystemConfigs ai_step_system() {
    return platform::ecs::into_configs(platform::ecs::sys<&ai_step>);
}

}  // namespace calyra_physics
