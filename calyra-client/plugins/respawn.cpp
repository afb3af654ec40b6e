/*
 * Sends one respawn command for each PerformRespawnEvent read in the Update pass; requests are not
 * merged, so two for the same entity send two packets.
 */
#include "calyra-client/plugins/respawn.hpp"

namespace calyra_client::plugins::respawn {

void perform_respawn(MessageReader<PerformRespawnEvent> events, Commands commands) {
    for (const PerformRespawnEvent& event : events.read())
        send_packet(commands, event.entity,
                    sb::ServerboundClientCommand{sb::ClientCommandAction::PerformRespawn});
}

void RespawnPlugin::build(platform::ecs::App& app) {
    app.add_message<PerformRespawnEvent>();
    app.add_systems(platform::ecs::Update, platform::ecs::sys<&perform_respawn>);
}

}  // namespace calyra_client::plugins::respawn
