/*
 * Turns reported deaths of local clients into respawn requests. The one system reads the waiting
 * death messages, drops those whose entity is not a local client, merges repeats and writes a
 * request for perform_respawn. It is ordered between the system that reports a death at zero
 * health and perform_respawn, so a death can be answered within the same update.
 */
#include "calyra/auto_respawn/auto_respawn.hpp"

#include "calyra-client/plugins/packet/death.hpp"
#include "calyra-client/plugins/respawn.hpp"

#include <unordered_set>

namespace calyra::auto_respawn {

namespace {

using calyra_client::plugins::packet::game::events::DeathEvent;
using calyra_client::plugins::respawn::PerformRespawnEvent;
using platform::ecs::Entity;

// A kill packet and the health falling to zero both report one death; the
// server is asked once.
void auto_respawn(
    platform::ecs::MessageReader<DeathEvent> deaths,
    platform::ecs::Query<Entity, platform::ecs::With<calyra_entity::LocalEntity>> clients,
    platform::ecs::MessageWriter<PerformRespawnEvent> respawns) {
    // Lives for one run only, so a client that dies again in a later update is asked for again.
    std::unordered_set<Entity> asked;
    for (const DeathEvent& death : deaths.read()) {
        if (!clients.get(death.entity) || !asked.insert(death.entity).second) continue;
        respawns.write(PerformRespawnEvent{death.entity});
    }
}

}  // namespace

void AutoRespawnPlugin::build(platform::ecs::App& app) {
    using platform::ecs::sys;
    app.add_message<DeathEvent>();
    app.add_message<PerformRespawnEvent>();
    app.add_systems(
        platform::ecs::Update,
        sys<&auto_respawn>.after(sys<&calyra_client::plugins::packet::death_event_on_0_health>).before(sys<&calyra_client::plugins::respawn::perform_respawn>));
}

}  // namespace calyra::auto_respawn
