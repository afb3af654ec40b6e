/*
 * Three systems share one pattern: compare the current value with the one last sent, send a packet
 * if they differ, then store the new value for the next run. The memory is a component for the
 * keys, a field of ClientMovementState for sprinting, and two components for position and look. A
 * position is also repeated after a while without one.
 */
#include "calyra-client/plugins/movement.hpp"

// What the client tells the server of its own player's movement: the input
// keys, the sprint state and the position and look, each sent when it
// changed.
namespace calyra_client::plugins::movement {

using calyra_entity::Physics;

void send_player_input_packet(Query<Entity, const ClientMovementState&,
                                    const calyra_entity::Jumping&, Opt<const LastSentInput&>>
                                  q,
                              Commands commands) {
    for (auto [entity, state, jumping, last] : q) {
        // The sign of each axis gives the keys back: ForwardRight is forward 1, left -1, so
        // `forward` and `right` are set.
        const MoveImpulse raw = raw_impulse(state.direction);
        const LastSentInput input{raw.forward > 0, raw.forward<0, raw.left> 0, raw.left < 0,
                                  jumping.value,   state.wants_crouch,         state.wants_sprint};
        // Without a LastSentInput the keys count as all released, so an idle player sends nothing
        // and gets no component until the first key.
        if (input == (last ? *last : LastSentInput{})) continue;
        send_packet(commands, entity,
                    sb::ServerboundPlayerInput{input.forward, input.backward, input.left,
                                               input.right, input.jump, input.shift, input.sprint});
        commands.entity(entity).insert(input);
    }
}

void send_sprinting_if_needed(
    Query<Entity, const MinecraftEntityId&, const calyra_entity::metadata::Sprinting&,
          Mut<ClientMovementState>>
        q,
    Commands commands) {
    for (auto [entity, id, sprinting, state] : q) {
        // Compares the Sprinting flag, not wants_sprint. A sprint that starts and stops between
        // two runs is not reported.
        if (sprinting.value == state.get().sprint_reported) continue;
        send_packet(
            commands, entity,
            sb::ServerboundPlayerCommand{id.id,
                                         sprinting.value ? sb::PlayerCommandAction::StartSprinting
                                                         : sb::PlayerCommandAction::StopSprinting,
                                         0});
        state->sprint_reported = sprinting.value;
    }
}

void send_position(
    Query<Entity, Mut<ClientMovementState>, const calyra_entity::Position&,
          const calyra_entity::LookDirection&, Mut<calyra_entity::LastSentPosition>, Mut<Physics>,
          Mut<LastSentLookDirection>, With<calyra_entity::HasClientLoaded>>
        q,
    Commands commands) {
    for (auto [entity, state, position, look, last_position, physics, last_look] : q) {
        // Counted before the test below: after a reset to 0, the twentieth run sees 20 and sends.
        state->ticks_since_position += 1;
        const Vec3& last = last_position.get();
        const double dx = position.x - last.x, dy = position.y - last.y, dz = position.z - last.z;
        // The limit is 0.0002 squared, which saves a square root. A step of 0.0003 gives
        // 0.00000009 and is sent; one of 0.0001 gives 0.00000001 and is not. As the distance is
        // taken from the last sent position, slow drift adds up until it passes the limit.
        const bool moved =
            dx * dx + dy * dy + dz * dz > 0.00000004 || state.get().ticks_since_position >= 20;
        const bool turned =
            look.y_rot != last_look.get().y_rot || look.x_rot != last_look.get().x_rot;
        const sb::MoveFlags flags{physics.get().on_ground, physics.get().horizontal_collision};
        const Vec3 pos = position;
        const sb::LookDirection rot{look.y_rot, look.x_rot};
        // At most one packet goes out per run. Each kind carries the flags, so the status packet
        // is needed only when neither position nor look is sent and the ground state has changed.
        if (moved && turned)
            send_packet(commands, entity, sb::ServerboundMovePlayerPosRot{pos, rot, flags});
        else if (moved)
            send_packet(commands, entity, sb::ServerboundMovePlayerPos{pos, flags});
        else if (turned)
            send_packet(commands, entity, sb::ServerboundMovePlayerRot{rot, flags});
        else if (physics.get().on_ground != physics.get().last_on_ground)
            send_packet(commands, entity, sb::ServerboundMovePlayerStatusOnly{flags});
        // Stored only when a position was sent; storing it on each run would let slow drift go
        // unreported.
        if (moved) {
            *last_position = calyra_entity::LastSentPosition{pos};
            state->ticks_since_position = 0;
        }
        if (turned) *last_look = LastSentLookDirection{look.y_rot, look.x_rot};
        // Updated on each run, since the next one compares against it.
        physics->last_on_ground = physics.get().on_ground;
    }
}

}  // namespace calyra_client::plugins::movement
