/*
 * Applies the latest input to the local player: look, walk direction, sprint and crouch wishes,
 * and jumping. The look from the game thread is corrected by the queued look changes it has not
 * yet acknowledged, then wrapped and clamped before it is stored. Nothing is applied while the
 * relay is closed or the player is not placed.
 */
#include "client-net/relay/input.hpp"

#include <cmath>

namespace client_net::relay {

using calyra_client::plugins::movement::MoveDirection;

std::optional<std::pair<float, float>> sum_timed_rotations(std::deque<LookChange>& ring,
                                                           const InputState& input) {
    while (!ring.empty() && ring.front().sequence <= input.rotation_ack) ring.pop_front();
    // From yaw 90, a relative 10, an absolute 0 and a relative 5 give 5. Pitch is clamped after
    // each change, so an overshoot is not carried into the next.
    float yaw = input.yaw;
    float pitch = input.pitch;
    for (const LookChange& change : ring) {
        yaw = change.yaw_relative ? yaw + change.yaw : change.yaw;
        pitch = clamp_pitch(change.pitch_relative ? pitch + change.pitch : change.pitch);
    }
    if (!std::isfinite(yaw) || !std::isfinite(pitch)) return std::nullopt;
    return std::pair{yaw, pitch};
}

MoveDirection walk_direction(bool forward, bool backward, bool left, bool right) {
    const int ahead = (forward && !backward) ? 1 : (backward && !forward) ? -1 : 0;
    const int side = (left && !right) ? 1 : (right && !left) ? -1 : 0;
    // Each pair has its own number from -4 to 4: forward and left give 4, backward and right give
    // -4, and 0 is standing still.
    switch (ahead * 3 + side) {
        case 3 + 1:
            return MoveDirection::ForwardLeft;
        case 3:
            return MoveDirection::Forward;
        case 3 - 1:
            return MoveDirection::ForwardRight;
        case 1:
            return MoveDirection::Left;
        case -1:
            return MoveDirection::Right;
        case -3 + 1:
            return MoveDirection::BackwardLeft;
        case -3:
            return MoveDirection::Backward;
        case -3 - 1:
            return MoveDirection::BackwardRight;
        default:
            return MoveDirection::None;
    }
}

// A player without these attributes may jump.
bool jump_allowed(const calyra_physics::quenk::ExtraAttributes* extra) {
    return extra == nullptr || extra->jump_strength.value() > 1e-5;
}

void apply_input(platform::ecs::ResMut<Relay> relay_res, PlayerInputQuery players) {
    Relay& relay = *relay_res;
    if (relay.closed || !relay.placed) return;
    InputState input = relay.shared_input.read();

    // A dead player, or a view that follows another entity, holds nothing;
    // its look still follows the mouse.
    if (relay.health <= 0 || relay.camera_target) {
        // Fields not given here take their defaults. The acknowledgement is kept so that applied
        // look changes still leave the queue.
        const InputState look_only{input.yaw, input.pitch, input.rotation_ack};
        input = look_only;
    }
    for (auto [look, state, jumping, sprinting, extra] : players) {
        const bool jump = input.jump && jump_allowed(extra);
        // Without a finite result the old look stays, while the movement keys below still apply.
        if (auto r = sum_timed_rotations(relay.look_changes, input)) {
            const float yaw = wrap_yaw(r->first);
            const float pitch = clamp_pitch(r->second);
            // A value that is not a number never compares equal, so it is replaced.
            if (!(look.get().y_rot == yaw) || !(look.get().x_rot == pitch))
                *look = calyra_entity::LookDirection{yaw, pitch};
        }
        // Records the sprinting the entity has now, not the wish set below.
        relay.sprint_snapshot = sprinting.value;
        auto& movement = *state;
        movement.direction = walk_direction(input.forward, input.backward, input.left, input.right);
        movement.wants_sprint = input.sprint;
        movement.wants_crouch = input.sneak;
        if (jumping.get().value != jump) jumping->value = jump;
    }
}

template platform::ecs::SystemConfigs relay_system<&apply_input>();

}  // namespace client_net::relay
