/*
 * Passes the relay's view distance on to the session and reports the login and configuration
 * stages to the game thread as status texts. It also watches the configuration packets for the
 * server's brand. Stages are noticed through markers added or removed since the last run, so each
 * change is reported once.
 */
#include "client-net/relay/stage.hpp"
#include "calyra-client/plugins/packet/game/events/send.hpp"
#include "calyra-protocol/packets/config/packets.hpp"
#include "client-net/relay/columns.hpp"

#include "client-net/relay/shared_ops.hpp"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace client_net::relay {

namespace {

namespace sb = calyra_protocol::serverbound;
using calyra_client::plugins::packet::game::events::trigger_send;

}  // namespace

void relay_stage(platform::ecs::ResMut<Relay> relay, platform::ecs::Commands commands,
                 ConfigPackets config_packets, StageClients clients, LoggingIn logging_in,
                 Configuring configuring, LoginsEnded logins_ended, LocalPlayers locals) {
    Relay& r = *relay;
    for (auto [entity, information, holder, in_game] : clients) {
        // Equal values are skipped, so the packet and the grid resize below happen only on a
        // change.
        if (!information || information->get().view_distance == r.view_distance) continue;
        (*information)->view_distance = r.view_distance;
        // Outside the game only the stored value changes and no packet is sent from here.
        if (in_game)
            trigger_send(commands, entity,
                         sb::game::ServerboundClientInformation{information->get()});
        if (!holder) continue;
        resize_view_grid(r, holder->write(), r.view_distance);
    }
    if (!logging_in.empty()) send_or_close(r, net_event::Status{std::string(login_stage_text)});
    // A configuration that began and ended within the pass shows no added
    // marker any more; the login's end still says it happened.
    bool configured = !configuring.empty();
    // Only entities that are still local count, so a login that ended because its entity vanished
    // does not show the configuration text.
    for (platform::ecs::Entity e : logins_ended.read())
        configured = configured || locals.contains(e);
    if (configured) send_or_close(r, net_event::Status{std::string(config_stage_text)});
    for (const auto& received : config_packets.read()) {
        if (!received.packet) continue;
        if (const auto* payload =
                received.packet
                    ->get_if<calyra_protocol::packets::config::ClientboundCustomPayload>())
            record_server_brand(r, payload->identifier, payload->data);
    }
}

template platform::ecs::SystemConfigs relay_system<&relay_stage>();

}  // namespace client_net::relay
