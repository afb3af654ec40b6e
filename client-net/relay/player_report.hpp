#pragma once
// The player's pose and the camera, reported once per game tick.

#include "calyra-entity/metadata/generated/components.hpp"
#include "client-net/relay/relay.hpp"
#include "client-net/relay/system.hpp"

namespace client_net::relay {

using ReportedPlayerQuery =
    platform::ecs::Query<const calyra_entity::Position&, const calyra_entity::Physics&,
                         const calyra_entity::EntityDimensions&,
                         platform::ecs::Opt<const calyra_entity::data::Pose&>,
                         const calyra_entity::metadata::Sprinting&,
                         platform::ecs::Opt<const calyra_entity::metadata::Invisible&>,
                         platform::ecs::With<calyra_entity::LocalEntity>>;

using CameraTargetQuery =
    platform::ecs::Query<const calyra_core::MinecraftEntityId&,
                         const calyra_entity::EntityKindComponent&,
                         platform::ecs::Opt<const calyra_entity::EntityDimensions&>,
                         platform::ecs::Opt<const calyra_entity::data::Pose&>,
                         platform::ecs::Opt<const calyra_entity::metadata::InteractionHeight&>,
                         platform::ecs::Without<calyra_entity::LocalEntity>>;

void report_player(platform::ecs::ResMut<Relay> relay, ReportedPlayerQuery players);
extern template platform::ecs::SystemConfigs relay_system<&report_player>();
void report_camera(platform::ecs::ResMut<Relay> relay, CameraTargetQuery entities);
extern template platform::ecs::SystemConfigs relay_system<&report_camera>();

// The eye height the camera takes when it follows an entity of this kind.
float followed_eye_height(registries::EntityKind kind, const calyra_entity::EntityDimensions* dims,
                          const calyra_entity::data::Pose* pose,
                          const calyra_entity::metadata::InteractionHeight* interaction);

// The monotonic clock's present, as the game thread's interpolation reads it.

}  // namespace client_net::relay
