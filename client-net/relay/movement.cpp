/*
 * Adjusts the local player's sprinting, flying and last-sent movement records around the session
 * core's own movement systems. The sprint step decides from the current input and body state and
 * passes a change to the core's set_sprinting. The flight step corrects the flying flag after
 * physics and tells the server about it. The hold step acts while a camera target is set, making
 * the last-sent records equal the current ones before the core's send_position runs.
 */
#include "client-net/relay/movement.hpp"

namespace client_net::relay {

namespace movement = calyra_client::plugins::movement;
using calyra_entity::data::Pose;

namespace {

constexpr std::int32_t kSprintFood = 7;
constexpr float kMinForward = 0.00001f;
constexpr float kFullForward = 0.8f;
constexpr std::uint8_t kSpectator = 3;

}  // namespace

void keep_sprint_while_strafing(platform::ecs::Res<Relay> relay, SprintQuery players) {
    for (auto [state, physics, abilities, pose, fall_flying, crouching, hunger, effects, sprinting,
               attributes] : players) {
        // A missing hunger component counts as enough food, and so does permission to fly, so food
        // 6 blocks sprinting only for a player with hunger who cannot fly.
        const bool enough_food = !hunger || hunger->food >= kSprintFood || abilities.can_fly;
        const bool blind = effects.effects.contains(registries::MobEffect::Blindness);
        const bool base = enough_food && !blind && (!physics.in_water || abilities.flying);
        const float forward = state.move_impulse.forward;
        const bool is_sprinting = sprinting.get().value;

        bool next = is_sprinting;
        // Partial forward input, such as 0.7 from a diagonal, is decided afresh here. At 0.9 or at
        // 0 the current state stands, unless food, blindness or water ends the sprint.
        if (kMinForward < forward && forward <= kFullForward) {
            const bool collided =
                physics.horizontal_collision && !physics.minor_horizontal_collision;
            const Pose now = pose ? *pose : Pose::Standing;
            const bool slow =
                crouching.value ||
                (!physics.in_water &&
                 (now == Pose::Swimming || (now == Pose::FallFlying && !fall_flying.value)));
            next = relay->sprint_snapshot
                       ? base && !collided
                       : state.wants_sprint && base && !slow && !fall_flying.value && !collided;
        } else if (is_sprinting && !base) {
            next = false;
        }
        if (next != is_sprinting) movement::set_sprinting(next, *sprinting, *attributes);
    }
}

void settle_flight(FlightQuery players, platform::ecs::Commands commands) {
    for (auto [entity, client_mode, bare_mode, physics, abilities] : players) {
        // With neither mode component present the value is 0, which takes the non-spectator path
        // below.
        const std::uint8_t mode = client_mode ? client_mode->current
                                  : bare_mode ? static_cast<std::uint8_t>(*bare_mode)
                                              : 0;
        const bool flying = abilities.get().flying;
        bool next = flying;
        if (mode == kSpectator)
            next = flying || abilities.get().can_fly;
        else if (flying && physics.on_ground)
            next = false;
        // Without this check the abilities packet would go out on every run instead of on a
        // change.
        if (next == flying) continue;
        abilities->flying = next;
        calyra_client::gameplay::send_packet(
            commands, entity, calyra_protocol::serverbound::game::ServerboundPlayerAbilities{next});
    }
}

void hold_position(platform::ecs::Res<Relay> relay, HoldQuery players) {
    if (!relay->camera_target) return;
    for (auto [position, look, last_position, state, last_look, physics] : players) {
        last_position.set_if_neq(calyra_entity::LastSentPosition{position});
        if (state.get().ticks_since_position != 0) state->ticks_since_position = 0;
        last_look.set_if_neq(movement::LastSentLookDirection{look.y_rot, look.x_rot});
        if (physics.get().last_on_ground != physics.get().on_ground)
            physics->last_on_ground = physics.get().on_ground;
    }
}

template platform::ecs::SystemConfigs relay_system<&keep_sprint_while_strafing>();
template platform::ecs::SystemConfigs relay_system<&settle_flight>();
template platform::ecs::SystemConfigs relay_system<&hold_position>();

}  // namespace client_net::relay
