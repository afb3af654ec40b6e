/*
 * Turns each login packet from the server into a change on the client's entity or connection, or
 * into an event for other plugins. process_login_packet picks the handler by packet id and
 * dispatch_row runs it; the handlers here get their queries and writers through run_handler.
 * Disconnects and custom queries go out as messages and hello as a trigger on the entity, while
 * compression and the end of login change RawConnection directly. A handler that returns an error
 * ends the session.
 */
#include "calyra-client/plugins/packet/login.hpp"

#include "calyra-client/client.hpp"
#include "calyra-client/connection.hpp"
#include "calyra-client/game_profile_component.hpp"
#include "calyra-client/plugins/disconnect/disconnect.hpp"
#include "calyra-client/plugins/packet/cookies.hpp"
#include "calyra-client/plugins/packet/handler_table.hpp"
#include "calyra-client/plugins/packet/login/events/requests.hpp"
#include "calyra-client/plugins/packet/login/events/send.hpp"
#include "calyra-protocol/packets/login/packets.hpp"
#include "platform/log/log.hpp"

namespace calyra_client::plugins::packet::login {

namespace {

constexpr std::string_view kTarget = "calyra_client::plugins::packet::login";
namespace lp = calyra_protocol::packets::login;
namespace sb = calyra_protocol::serverbound;
using events::ReceiveHelloEvent;
using events::SendLoginPacketEvent;
using platform::ecs::Commands;
using platform::ecs::MessageWriter;
using platform::ecs::Mut;
using platform::ecs::Query;

// Passed to missing_component by the two handlers that change the connection; the error it yields
// ends the session.
constexpr const char* kNoConnection =
    "RawConnection component should be present when receiving packets";

}  // namespace

HandlerResult handle_login_disconnect(World& world, Entity client,
                                      const lp::ClientboundLoginDisconnect& p) {
    return run_handler<MessageWriter<disconnect::DisconnectEvent>>(
        world, [&](MessageWriter<disconnect::DisconnectEvent> out) {
            out.write(disconnect::DisconnectEvent{client, p.reason});
        });
}

HandlerResult handle_hello(World& world, Entity client, const lp::ClientboundHello& p) {
    return run_handler<Commands, Query<const Account&>>(
        world, [&](Commands commands, Query<const Account&> accounts) {
            // Without an Account the hello is logged and dropped: no event is triggered, and as
            // the lambda returns nothing, it reports no error that would end the session.
            if (!accounts.get(client)) {
                QLOG_ERROR(kTarget,
                           "Expected Account component to be present on player when receiving "
                           "hello packet.");
                return;
            }
            commands.entity(client).trigger(ReceiveHelloEvent{client, p});
        });
}

HandlerResult handle_login_finished(World& world, Entity client,
                                    const lp::ClientboundLoginFinished& p) {
    return run_handler<Commands, Query<Mut<RawConnection>>>(
        world, [&](Commands commands, Query<Mut<RawConnection>> q) -> HandlerResult {
            auto conn = q.get(client);
            if (!conn) return missing_component(kNoConnection);
            // Queued before InLoginState is removed, because the login send observer drops a
            // packet whose client lacks that marker; in the other order the acknowledgement would
            // not be sent.
            commands.trigger(
                SendLoginPacketEvent{client, {sb::login::ServerboundLoginAcknowledged{}}});
            commands.entity(client)
                .remove<InLoginState>()
                .insert(client::InConfigState{})
                .insert(GameProfileComponent{p.game_profile});
            // Comes after InConfigState is inserted, so that config packets sent in answer pass
            // the config observer's check for that marker.
            commands.trigger(LeftLoginEvent{client});
            conn->write().set_state(ConnectionState::Configuration);
            return {};
        });
}

HandlerResult handle_login_compression(World& world, Entity client,
                                       const lp::ClientboundLoginCompression& p) {
    return run_handler<Query<Mut<RawConnection>>>(
        world, [&](Query<Mut<RawConnection>> q) -> HandlerResult {
            auto conn = q.get(client);
            if (!conn) return missing_component(kNoConnection);
            // Set directly on the connection and not queued as a command, since the protocol
            // applies compression to the packets that follow this one.
            conn->write().set_compression_threshold(p.compression_threshold);
            return {};
        });
}

HandlerResult handle_custom_query(World& world, Entity client,
                                  const lp::ClientboundCustomQuery& p) {
    return run_handler<MessageWriter<events::ReceiveCustomQueryEvent>>(
        world, [&](MessageWriter<events::ReceiveCustomQueryEvent> out) {
            // The false leaves the query open to an answer until the flag is set.
            out.write(events::ReceiveCustomQueryEvent{client, p, false});
        });
}

}  // namespace calyra_client::plugins::packet::login

namespace calyra_client::plugins::packet {

void process_login_packet(World& world, Entity client,
                          const login_packets::LoginClientboundPacket& packet) {
    using P = login_packets::LoginClientboundPacket;
    // Built once, on the first call. Each entry lands at its packet's own id, so the listing order
    // is free, but every id must be below 6, the table's size.
    static const auto kHandlers = handler_table<P, 6>({
        on<P, &login::handle_login_disconnect>(),
        on<P, &login::handle_hello>(),
        on<P, &login::handle_login_finished>(),
        on<P, &login::handle_login_compression>(),
        on<P, &login::handle_custom_query>(),
        on<P, &handle_cookie_request>(),
    });
    const auto id = packet.id();
    // One id indexes the row, the handler and the name, so the three must keep the same numbering;
    // the name is the format argument for the row's log line.
    dispatch_row(world, client, packet, dispatch::login_rows()[id], kHandlers[id],
                 dispatch::kLoginTarget, login_packets::kCaseNames[id]);
}

}  // namespace calyra_client::plugins::packet
