#pragma once
// Actor reports: the other players, diffed against what was sent.

#include "calyra-client/game_profile_component.hpp"
#include "calyra-entity/components.hpp"
#include "calyra-entity/metadata/generated/components.hpp"
#include "client-net/relay/relay.hpp"
#include "client-net/relay/system.hpp"

#include <memory>
#include <optional>
#include <vector>

namespace client_net::relay {

// One sampled player of one run.
struct ActorSample {
    platform::ecs::Entity entity;
    std::int32_t id = 0;
    const calyra_core::GameProfile* profile = nullptr;  // the entity's, valid for the run
    double x = 0, y = 0, z = 0;
    float yaw = 0, pitch = 0;
    bool crouching = false;
    bool left_handed = false;
};

using ActorQuery =
    platform::ecs::Query<platform::ecs::Entity, const calyra_entity::MinecraftEntityId&,
                         const calyra_client::GameProfileComponent&, const calyra_entity::Position&,
                         const calyra_entity::LookDirection&, const calyra_entity::data::Pose&,
                         const calyra_entity::metadata::Invisible&,
                         platform::ecs::Opt<const calyra_entity::metadata::PlayerMainHand&>,
                         platform::ecs::With<calyra_entity::metadata::Player>,
                         platform::ecs::Without<calyra_entity::LocalEntity>>;

void report_actors(platform::ecs::ResMut<Relay> relay, ActorQuery players);
extern template platform::ecs::SystemConfigs relay_system<&report_actors>();

// Removals first in ascending id order, then per sample in ascending id
// order its update, or its removal and addition; the table ends as the
// samples say.
std::vector<NetEvent> diff_actor_reports(ActorTable& table, std::vector<ActorSample> samples,
                                         EventTime time, const SkinFetcher* skin_fetcher);

}  // namespace client_net::relay
