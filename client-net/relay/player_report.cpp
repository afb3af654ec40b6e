/*
 * Sends the game thread the local player's state and the entity the camera follows. The player
 * report also advances the relay's game time. The camera report remembers what it last sent in
 * last_camera and stays silent until the target or eye height changes. Both stop once the relay is
 * closed.
 */
#include "client-net/relay/player_report.hpp"

#include <chrono>
#include <limits>

namespace client_net::relay {

using calyra_entity::data::Pose;

void report_player(platform::ecs::ResMut<Relay> relay_res, ReportedPlayerQuery players) {
    Relay& relay = *relay_res;
    if (relay.closed || !relay.world_info) return;

    // A frozen world moves one step for each step the server granted.
    const std::int32_t steps = relay.tick_steps;
    // Granted steps are used up one per run. With 2 granted in a frozen world, time advances on
    // this run and the next, then stands still. The old value in steps decides below, so the last
    // step still counts.
    relay.tick_steps = steps > 0 ? steps - 1 : 0;
    if ((!relay.tick_frozen || steps > 0) &&
        relay.game_time < std::numeric_limits<std::int64_t>::max())
        relay.game_time += 1;

    // Placement is tested after the clock, so time keeps moving before the player has a position
    // to report.
    if (!relay.placed) return;
    for (auto [position, physics, dims, pose, sprinting, invisible] : players) {
        // Cleared inside the loop, so a teleport stays pending until a player is found to carry
        // it.
        const bool snap = relay.teleported;
        relay.teleported = false;
        send_or_close(relay, net_event::PlayerState{
                                 event_time_now(),
                                 position,
                                 relay.game_time,
                                 dims.eye_height,
                                 static_cast<std::uint8_t>(physics.on_ground),
                                 static_cast<std::uint8_t>(invisible && invisible->value),
                                 static_cast<std::uint8_t>(pose && *pose == Pose::Crouching),
                                 static_cast<std::uint8_t>(sprinting.value),
                                 static_cast<std::uint8_t>(snap),
                             });
    }
}

float followed_eye_height(registries::EntityKind kind, const calyra_entity::EntityDimensions* dims,
                          const Pose* pose,
                          const calyra_entity::metadata::InteractionHeight* interaction) {
    // The eye sits at 85% of the interaction height: a height of 2 gives 1.7, and a missing one
    // counts as 1.
    if (kind == registries::EntityKind::Interaction)
        return 0.85f * (interaction ? interaction->value : 1.0f);
    // Players use fixed heights per pose and ignore dims; without a pose they count as standing.
    if (kind == registries::EntityKind::Player) {
        switch (pose ? *pose : Pose::Standing) {
            case Pose::FallFlying:
            case Pose::Swimming:
            case Pose::SpinAttack:
                return 0.4f;
            case Pose::Sleeping:
                return 0.2f;
            case Pose::Crouching:
                return 1.27f;
            default:
                return 1.62f;
        }
    }
    return dims ? dims->eye_height : 0.0f;
}

void report_camera(platform::ecs::ResMut<Relay> relay_res, CameraTargetQuery entities) {
    Relay& relay = *relay_res;
    if (relay.closed) return;
    if (!relay.camera_target) {
        // With no camera reported there is nothing to release, so the reset event goes out once.
        if (!relay.last_camera) return;
        relay.last_camera.reset();
        send_or_close(relay, net_event::Camera{0, 0, 0});
        return;
    }
    const std::int32_t target = *relay.camera_target;
    // If the target is not among the entities, nothing is sent and last_camera is kept; the report
    // follows once it appears.
    for (auto [id, kind, dims, pose, interaction] : entities) {
        if (id.id != target) continue;
        const float eye = followed_eye_height(kind.kind, dims, pose, interaction);
        // A height that is not a number never matches, so it is sent again.
        if (relay.last_camera && relay.last_camera->entity == target &&
            relay.last_camera->eye_height == eye)
            return;
        relay.last_camera = CameraState{target, eye};
        send_or_close(relay, net_event::Camera{1, target, eye});
        return;
    }
}

template platform::ecs::SystemConfigs relay_system<&report_player>();
template platform::ecs::SystemConfigs relay_system<&report_camera>();

}  // namespace client_net::relay
