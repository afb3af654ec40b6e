/*
 * Handles the packets of the configuration phase, before the client joins the game.
 * process_config_packet uses the packet id to pick a handler from a table, and the handler borrows
 * what it needs from the world through run_handler. It then answers the server through `send`,
 * raises an event for other code, or changes the client's components. The phase ends in
 * handle_finish_configuration, which moves the connection to the Game state. The two event helpers
 * at the top sit in the outer namespace, so they aren't tied to this phase.
 */
#include "calyra-client/plugins/packet/config.hpp"

#include "calyra-chat/component.hpp"
#include "calyra-client/client.hpp"
#include "calyra-client/connection.hpp"
#include "calyra-client/plugins/disconnect/disconnect.hpp"
#include "calyra-client/plugins/packet/config/events/send.hpp"
#include "calyra-client/plugins/packet/config/events/state.hpp"
#include "calyra-client/plugins/packet/cookies.hpp"
#include "calyra-client/plugins/packet/game/events/resource_pack.hpp"
#include "calyra-client/plugins/packet/game/events/state.hpp"
#include "calyra-client/plugins/packet/handler_table.hpp"
#include "calyra-core/registry_holder.hpp"
#include "calyra-protocol/packets/config/packets.hpp"
#include "calyra-world/shared_world.hpp"

namespace calyra_client::plugins::packet {

namespace common = calyra_protocol::packets::common;

// Only announces the disconnect, with the server's reason; the connection itself is not touched
// here. It takes the bare text instead of a packet, so any handler that has a reason can call it.
HandlerResult send_disconnect_event(World& world, Entity client,
                                    const calyra_chat::FormattedText& reason) {
    // The template arguments name what the lambda is given, in the order of its parameters; change
    // both together.
    return run_handler<platform::ecs::MessageWriter<disconnect::DisconnectEvent>>(
        world, [&](platform::ecs::MessageWriter<disconnect::DisconnectEvent> out) {
            out.write(disconnect::DisconnectEvent{client, reason});
        });
}

// The pack is neither fetched nor answered here: the readers of the event
// decide.
HandlerResult send_resource_pack_event(World& world, Entity client,
                                       const common::ClientboundResourcePackPush& p) {
    return run_handler<platform::ecs::MessageWriter<game::events::ResourcePackEvent>>(
        world, [&](platform::ecs::MessageWriter<game::events::ResourcePackEvent> out) {
            out.write(
                game::events::ResourcePackEvent{client, p.id, p.url, p.hash, p.required, p.prompt});
        });
}

}  // namespace calyra_client::plugins::packet

namespace calyra_client::plugins::packet::config {

namespace {

namespace cp = calyra_protocol::packets::config;
namespace sb = calyra_protocol::serverbound;
using events::SendConfigPacketEvent;
using platform::ecs::Commands;
using platform::ecs::Mut;
using platform::ecs::Query;

// Triggers an event instead of writing to the connection, so handlers need only Commands to
// answer. The packet is taken by value and moved into the event, which lets callers pass a
// concrete packet type.
void send(Commands& commands, Entity client, sb::config::ConfigServerboundPacket packet) {
    commands.trigger(SendConfigPacketEvent{client, {std::move(packet)}});
}

}  // namespace

HandlerResult handle_disconnect(World& world, Entity client,
                                const common::ClientboundDisconnect& p) {
    return send_disconnect_event(world, client, p.reason);
}

HandlerResult handle_finish_configuration(World& world, Entity client,
                                          const cp::ClientboundFinishConfiguration&) {
    return run_handler<Commands, Query<Mut<RawConnection>>>(
        world, [&](Commands commands, Query<Mut<RawConnection>> q) -> HandlerResult {
            // Looked up before anything is changed: a client without a RawConnection gets an
            // error, with no reply sent and its components as they were.
            auto conn = q.get(client);
            if (!conn) return missing_component();
            conn->write().set_state(ConnectionState::Game);
            // The reply is triggered before the entity drops InConfigState and gains the joined
            // bundle. Keep that order, so that whatever reacts to the reply is queued ahead of the
            // switch.
            send(commands, client, sb::config::ServerboundFinishConfiguration{});
            auto entity = commands.entity(client);
            entity.remove<client::InConfigState>();
            client::insert_joined_client_bundle(entity);
            return {};
        });
}

// The reply must carry the id the server sent, as that is how the server matches it to its
// request. The event hands the same id to other code.
HandlerResult handle_keep_alive(World& world, Entity client,
                                const common::ClientboundKeepAlive& p) {
    return run_handler<Commands, Query<Mut<SessionStats>>>(
        world, [&](Commands commands, Query<Mut<SessionStats>> stats) {
            commands.entity(client).trigger(game::events::KeepAliveEvent{client, p.id});
            send(commands, client, sb::config::ServerboundKeepAlive{p.id});
            // Counting is optional: a client without SessionStats still answers.
            if (auto s = stats.get(client)) ++s->write().keep_alives_answered;
        });
}

// Raises an event and sends no reply of its own, unlike handle_keep_alive.
HandlerResult handle_ping(World& world, Entity client, const common::ClientboundPing& p) {
    return run_handler<Commands>(world, [&](Commands commands) {
        commands.entity(client).trigger(events::ConfigPingEvent{client, p.id});
    });
}

// Each call adds the entries of one registry, named by registry_id, to the registry holder of the
// client's world. A client without a WorldHolder gets an error and nothing is stored.
HandlerResult handle_registry_data(World& world, Entity client,
                                   const cp::ClientboundRegistryData& p) {
    return run_handler<Query<const WorldHolder&>>(
        world, [&](Query<const WorldHolder&> q) -> HandlerResult {
            auto holder = q.get(client);
            if (!holder) return missing_component();
            // The packet is const, so its entries are copied into a vector that can be moved on.
            // This is done before the write lock is taken, to keep the time under the lock short.
            std::vector<calyra_core::RegistryDataEntry> entries;
            entries.reserve(p.entries.size());
            for (const auto& e : p.entries) entries.emplace_back(e.id, e.data);
            // The guard must outlive the append below; it is released when the lambda returns.
            auto world_guard = holder->shared->write();
            calyra_core::registry_holder_append(world_guard->registry_holder, p.registry_id,
                                                std::move(entries));
            return {};
        });
}

HandlerResult handle_resource_pack_push(World& world, Entity client,
                                        const common::ClientboundResourcePackPush& p) {
    return send_resource_pack_event(world, client, p);
}

// The server's list is not read, so the answer is the same whatever it offers.
HandlerResult handle_select_known_packs(World& world, Entity client,
                                        const cp::ClientboundSelectKnownPacks&) {
    // The client knows no packs, so the server sends every registry whole.
    return run_handler<Commands>(world, [&](Commands commands) {
        send(commands, client, sb::config::ServerboundSelectKnownPacks{});
    });
}

}  // namespace calyra_client::plugins::packet::config

namespace calyra_client::plugins::packet {

void process_config_packet(World& world, Entity client,
                           const config_packets::ConfigClientboundPacket& packet) {
    using P = config_packets::ConfigClientboundPacket;
    // Built once, on the first call, and kept for later ones. It has room for 20 packet ids, of
    // which nine get a handler here; a new handler takes effect only once it has an entry in this
    // list.
    static const auto kHandlers = handler_table<P, 20>({
        on<P, &handle_cookie_request>(),
        on<P, &config::handle_disconnect>(),
        on<P, &config::handle_finish_configuration>(),
        on<P, &config::handle_keep_alive>(),
        on<P, &config::handle_ping>(),
        on<P, &config::handle_registry_data>(),
        on<P, &handle_store_cookie>(),
        on<P, &config::handle_resource_pack_push>(),
        on<P, &config::handle_select_known_packs>(),
    });
    // The id indexes the dispatch rows, the handlers and the case names alike, so all three must
    // follow the same packet numbering, and the id must be below 20.
    const auto id = packet.id();
    dispatch_row(world, client, packet, dispatch::config_rows()[id], kHandlers[id],
                 dispatch::kConfigTarget, config_packets::kCaseNames[id], client);
}

}  // namespace calyra_client::plugins::packet
