/*
 * Writes outgoing packets to connections, with one observer for each of the game, config and login
 * states. A send event names the client and the packet; the observer looks up the client's
 * RawConnection, checks the marker component of its state, and only then writes. A packet that
 * fails either test is dropped and not kept for later, so a sender must trigger it while the
 * marker is present. PacketPlugin::build registers the observers together with the packet messages
 * and two Update systems.
 */
#include "calyra-client/plugins/packet/plugin.hpp"

#include "calyra-client/client.hpp"
#include "calyra-client/connection.hpp"
#include "calyra-client/local_player.hpp"
#include "calyra-client/plugins/join.hpp"
#include "calyra-client/plugins/packet/config/events/receive.hpp"
#include "calyra-client/plugins/packet/config/events/send.hpp"
#include "calyra-client/plugins/packet/death.hpp"
#include "calyra-client/plugins/packet/game/events/receive.hpp"
#include "calyra-client/plugins/packet/game/events/resource_pack.hpp"
#include "calyra-client/plugins/packet/game/events/send.hpp"
#include "calyra-client/plugins/packet/game/player_list.hpp"
#include "calyra-client/plugins/packet/login.hpp"
#include "calyra-client/plugins/packet/login/events/send.hpp"
#include "calyra-entity/plugin.hpp"
#include "platform/log/log.hpp"

namespace calyra_client::plugins::packet {

namespace {

using platform::ecs::Has;
using platform::ecs::Mut;
using platform::ecs::On;
using platform::ecs::Query;
namespace sb = calyra_protocol::serverbound;

// A failed write is only logged: the sender gets no result, and the session is not ended here.
void report(const tl::expected<void, calyra_protocol::PacketSendError>& sent,
            std::string_view target) {
    if (!sent) QLOG_ERROR(target, "Failed to send packet: {}", sent.error().display());
}

}  // namespace

namespace game::events {

constexpr std::string_view kTarget = "calyra_client::plugins::packet::game::events";

// Has yields a flag and does not filter, so a client with no connection (a trace line) can be told
// from one in the wrong state (an error line). With a With filter both would look like a missing
// row.
void handle_outgoing_packets_observer(On<SendGamePacketEvent> ev,
                                      Query<Mut<RawConnection>, Has<client::InGameState>> q) {
    const auto name = sb::game::kCaseNames[ev->packet.id()];
    auto row = q.get(ev->sent_by);
    if (!row) {
        QLOG_TRACE(kTarget, "Not sending game packet: {}", name);
        return;
    }
    auto [conn, in_game] = *row;
    if (!in_game) {
        QLOG_ERROR(kTarget, "Tried to send a game packet {} while not in game state", name);
        return;
    }
    QLOG_TRACE(kTarget, "Sending game packet: {}", name);
    report(conn.write().write_game_packet(ev->packet), kTarget);
}

}  // namespace game::events

namespace config::events {

constexpr std::string_view kTarget = "calyra_client::plugins::packet::config::events";

void handle_outgoing_packets_observer(On<SendConfigPacketEvent> ev,
                                      Query<Mut<RawConnection>, Has<client::InConfigState>> q) {
    auto row = q.get(ev->sent_by);
    // Unlike in the other two observers, a client without a connection is passed over with no log
    // line.
    if (!row) return;
    const auto name = sb::config::kCaseNames[ev->packet.id()];
    auto [conn, in_config] = *row;
    if (!in_config) {
        QLOG_ERROR(kTarget,
                   "Tried to send a configuration packet {} while not in configuration state",
                   name);
        return;
    }
    QLOG_DEBUG(kTarget, "Sending config packet: {}", name);
    report(conn.write().write_config_packet(ev->packet), kTarget);
}

}  // namespace config::events

namespace login::events {

constexpr std::string_view kTarget = "calyra_client::plugins::packet::login::events";

void handle_outgoing_packets_observer(On<SendLoginPacketEvent> ev,
                                      Query<Mut<RawConnection>, Has<InLoginState>> q) {
    const auto name = sb::login::kCaseNames[ev->packet.id()];
    auto row = q.get(ev->sent_by);
    if (!row) {
        QLOG_TRACE(kTarget, "Not sending login packet: {}", name);
        return;
    }
    auto [conn, in_login] = *row;
    // handle_login_finished removes the marker, so a login packet triggered after that, such as a
    // late query answer, ends up here.
    if (!in_login) {
        QLOG_ERROR(kTarget, "Tried to send a login packet {} while not in login state", name);
        return;
    }
    QLOG_DEBUG(kTarget, "Sending login packet: {}", name);
    report(conn.write().write_login_packet(ev->packet), kTarget);
}

}  // namespace login::events

void PacketPlugin::build(App& app) {
    using platform::ecs::sys;
    // The three observers share one name, so the namespace picks the state; without its line here,
    // a state's send events would not reach the observer that writes them.
    app.add_observer(sys<&game::events::handle_outgoing_packets_observer>);
    app.add_observer(sys<&config::events::handle_outgoing_packets_observer>);
    app.add_observer(sys<&login::events::handle_outgoing_packets_observer>);
    app.add_message<game::events::ReceiveGamePacketEvent>();
    app.add_message<config::events::ReceiveConfigPacketEvent>();
    local_player::add_player_state_messages(app);
    app.add_message<game::events::DeathEvent>();
    app.add_message<game::events::ResourcePackEvent>();
    app.add_systems(platform::ecs::Update, sys<&death_event_on_0_health>);
    // Ordered after the entity index update and the join handler, so it works on what both have
    // done in the same pass.
    app.add_systems(platform::ecs::Update,
                    sys<&game::retroactively_add_game_profile_component>
                        .after(calyra_entity::plugin::EntityIndexSystems::Index)
                        .after(sys<&join::handle_start_join_server_event>));
}

}  // namespace calyra_client::plugins::packet
