/*
 * Routes a decoded game-state packet to its handler and implements several of the handlers itself.
 * process_game_packet finds a dispatch row and a handler by packet id and gives both to
 * dispatch_row. In the handlers built on run_handler, writes through Mut land while the logic
 * runs, whereas triggers, sends and component removals wait in the command queue and apply in
 * order once it ends. The game event handler reads only the packet's parameter, so it depends on
 * process_game_packet having filtered the event kind first.
 */
#include "calyra-chat/display.hpp"
#include "calyra-client/client.hpp"
#include "calyra-client/connection.hpp"
#include "calyra-client/entities.hpp"
#include "calyra-client/handlers.hpp"
#include "calyra-client/plugins/chunks.hpp"
#include "calyra-client/plugins/disconnect/disconnect.hpp"
#include "calyra-client/plugins/interact.hpp"
#include "calyra-client/plugins/packet/config/events/state.hpp"
#include "calyra-client/plugins/packet/cookies.hpp"
#include "calyra-client/plugins/packet/game/entities.hpp"
#include "calyra-client/plugins/packet/game/events/resource_pack.hpp"
#include "calyra-client/plugins/packet/game/events/send.hpp"
#include "calyra-client/plugins/packet/game/events/state.hpp"
#include "calyra-client/plugins/packet/game/handlers.hpp"
#include "calyra-client/plugins/packet/game/world.hpp"
#include "calyra-client/plugins/packet/handler_table.hpp"
#include "calyra-protocol/packets/game/chat.hpp"
#include "calyra-protocol/packets/game/entity.hpp"
#include "calyra-protocol/packets/game/inventory.hpp"
#include "calyra-protocol/packets/game/misc.hpp"
#include "calyra-protocol/packets/game/player.hpp"
#include "calyra-protocol/packets/game/world.hpp"
#include "calyra-world/shared_world.hpp"
#include "platform/log/log.hpp"
#include "registries/generated/entity_kinds.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace calyra_client::plugins::packet::game {

namespace {

constexpr std::string_view kTarget = "calyra_client::plugins::packet::game";
namespace gp = calyra_protocol::packets::game;
namespace common = calyra_protocol::packets::common;
namespace sb = calyra_protocol::serverbound;
using platform::ecs::Commands;
using platform::ecs::Mut;
using platform::ecs::Opt;
using platform::ecs::Query;
using platform::ecs::ResMut;
using platform::ecs::With;
using platform::ecs::Without;

// Goes through the command queue, so a packet sent here keeps its place among the triggers and
// entity changes queued around it.
template <class Record>
void send(Commands& commands, Entity client, Record record) {
    events::trigger_send(commands, client, std::move(record));
}

}  // namespace

// Echoes the server's id unchanged. The event is queued ahead of the reply, so observers of
// KeepAliveEvent run before the reply's send is triggered.
HandlerResult handle_keep_alive(World& world, Entity client,
                                const common::ClientboundKeepAlive& p) {
    return run_handler<Commands, Query<Mut<SessionStats>>>(
        world, [&](Commands commands, Query<Mut<SessionStats>> stats) {
            commands.entity(client).trigger(events::KeepAliveEvent{client, p.id});
            send(commands, client, sb::game::ServerboundKeepAlive{p.id});
            // The counter is optional: a client without SessionStats still answers. It also rises
            // before the queued reply is applied, as this write is immediate.
            if (auto s = stats.get(client)) ++s->write().keep_alives_answered;
        });
}

// Sends no reply itself; answering is left to whatever observes GamePingEvent.
HandlerResult handle_ping(World& world, Entity client, const common::ClientboundPing& p) {
    return run_handler<Commands>(world, [&](Commands commands) {
        commands.entity(client).trigger(events::GamePingEvent{client, p.id});
    });
}

HandlerResult handle_disconnect(World& world, Entity client,
                                const common::ClientboundDisconnect& p) {
    return send_disconnect_event(world, client, p.reason);
}

HandlerResult handle_resource_pack_push(World& world, Entity client,
                                        const common::ClientboundResourcePackPush& p) {
    return send_resource_pack_event(world, client, p);
}

// Works in two frames, one after the other: the first appends the text to the client's log, the
// second writes the chat message. A client without a ChatLog only skips the logging, while a fault
// in the first frame is returned and the message is not written.
HandlerResult handle_system_chat(World& world, Entity client, const gp::ClientboundSystemChat& p) {
    auto logged = run_handler<Query<Mut<ChatLog>>>(world, [&](Query<Mut<ChatLog>> q) {
        if (auto log = q.get(client))
            log->write().lines.push_back(calyra_chat::formatted_text_to_string(p.content));
    });
    if (!logged) return logged;
    return write_system_chat(world, client, p);
}

// Takes the client out of the game state: the connection changes state, the server gets its
// acknowledgement, and the components that belong to being in a world are removed.
HandlerResult handle_start_configuration(World& world, Entity client,
                                         const gp::ClientboundStartConfiguration&) {
    return run_handler<Commands, Query<Mut<RawConnection>, Mut<WorldHolder>>>(
        world, [&](Commands commands, Query<Mut<RawConnection>, Mut<WorldHolder>> q) {
            auto row = q.get(client);
            // The query requires both RawConnection and WorldHolder, so lacking either leads here.
            // The packet is then dropped with a warning and a successful result, which keeps the
            // session alive.
            if (!row) {
                QLOG_WARN(kTarget,
                          "Got start configuration packet but player doesn't have a RawConnection");
                return;
            }
            auto [conn, holder] = *row;
            // Takes effect at once, while the acknowledgement below is only queued, so the
            // connection is already in Configuration when that send is applied.
            conn.write().set_state(ConnectionState::Configuration);
            send(commands, client, sb::game::ServerboundConfigurationAcknowledged{});
            auto entity = commands.entity(client);
            entity.insert(client::InConfigState{});
            client::remove_joined_client_bundle(entity);
            calyra_client::entities::remove_entity_physics(entity);
            // Also immediate: the holder is emptied before the queued removals above are applied,
            // so observers they run find it already reset.
            holder.write().reset();
        });
}

// Treats the parameter as a game mode without looking at the event kind. A parameter that names no
// mode, or a client without the session's GameMode, leaves everything as it was and is no fault.
HandlerResult handle_game_event(World& world, Entity client, const gp::ClientboundGameEvent& p) {
    using Modes = Query<Mut<client::GameMode>, Opt<Mut<calyra_core::GameMode>>>;
    return run_handler<Modes>(world, [&](Modes q) {
        auto mode = handlers::game_mode_from_param(p.param);
        if (!mode) return;
        if (auto current = q.get(client)) {
            auto [session_mode, core_mode] = *current;
            client::GameMode& m = session_mode.write();
            // The old mode must be saved before it is overwritten. From current A, a packet for B
            // gives previous A and current B; a second packet for B then makes both B.
            m.previous = m.current;
            m.current = *mode;
            // The cast carries over the enumerator's number, so both enums must number their modes
            // alike.
            if (core_mode) core_mode->write() = static_cast<calyra_core::GameMode>(*mode);
        }
    });
}

}  // namespace calyra_client::plugins::packet::game

namespace calyra_client::plugins::packet {

namespace {
// Each packet id here must match the type asked of get_if in process_game_packet, because the
// pointer it returns is dereferenced without a null test.
constexpr std::uint32_t kGameEventId = 38;
constexpr int kChangeGameMode = 3;
constexpr std::uint32_t kLevelChunkId = 45;
}  // namespace

void process_game_packet(World& world, Entity client,
                         const game_packets::GameClientboundPacket& packet) {
    using P = game_packets::GameClientboundPacket;
    using namespace game;
    // Built on the first call and shared by all later ones, so it must hold nothing that depends
    // on a particular world or client.
    static const auto kHandlers = handler_table<P, 141>({
        on<P, &handle_add_entity>(),
        on<P, &interact::handle_block_changed_ack>(),
        on<P, &handle_container_close>(),
        on<P, &handle_container_set_content>(),
        on<P, &handle_container_set_slot>(),
        on<P, &handle_disguised_chat>(),
        on<P, &handle_explode>(),
        on<P, &handle_open_screen>(),
        on<P, &handle_player_abilities>(),
        on<P, &handle_player_chat>(),
        on<P, &handle_player_info_remove>(),
        on<P, &handle_player_info_update>(),
        on<P, &handle_remove_mob_effect_gated>(),
        on<P, &handle_set_experience>(),
        on<P, &handle_set_health>(),
        on<P, &handle_set_held_slot>(),
        on<P, &handle_update_mob_effect_gated>(),
        on<P, &handle_update_attributes>(),
        on<P, &handle_block_update>(),
        on<P, &handle_chunk_batch_finished>(),
        on<P, &handle_chunk_batch_start>(),
        on<P, &packet::handle_cookie_request>(),
        on<P, &handle_disconnect>(),
        on<P, &game::handle_resource_pack_push>(),
        on<P, &handle_forget_level_chunk>(),
        on<P, &handle_game_event>(),
        on<P, &handle_keep_alive>(),
        on<P, &handle_level_chunk_with_light>(),
        on<P, &handle_login>(),
        on<P, &handle_move_entity_pos>(),
        on<P, &handle_move_entity_pos_rot>(),
        on<P, &handle_move_entity_rot>(),
        on<P, &handle_ping>(),
        on<P, &handle_player_position>(),
        on<P, &handle_remove_entities>(),
        on<P, &handle_respawn>(),
        on<P, &handle_section_blocks_update>(),
        on<P, &handle_set_chunk_cache_center>(),
        on<P, &handle_start_configuration>(),
        on<P, &packet::handle_store_cookie>(),
        on<P, &handle_system_chat>(),
        on<P, &handle_teleport_entity>(),
        on<P, &handle_entity_position_sync>(),
        on<P, &handle_set_entity_data>(),
        on<P, &handle_set_entity_motion>(),
    });
    // One id indexes both tables with no range test, so both need an entry for whatever id a
    // packet can report.
    const auto id = packet.id();
    const auto& row = dispatch::game_rows()[id];
    // A local copy, so clearing it below affects this packet alone and not the shared table.
    Handler<P> handler = kHandlers[id];
    if (id == kGameEventId) {
        // Only a change of game mode reaches the handler.
        const auto* event = packet.get_if<game_packets::ClientboundGameEvent>();
        // With event kind 3 the handler stays; with kind 1, say, it becomes null, yet the packet
        // still goes through dispatch_row with its row.
        if (static_cast<int>(event->event) != kChangeGameMode) handler = nullptr;
    }
    // This row is given the chunk's x and z where the others get the packet's case name and the
    // client. The return keeps the packet from being dispatched a second time below.
    if (id == kLevelChunkId) {
        const auto* chunk = packet.get_if<game_packets::ClientboundLevelChunkWithLight>();
        dispatch_row(world, client, packet, row, handler, dispatch::kGameTarget, chunk->x,
                     chunk->z);
        return;
    }
    dispatch_row(world, client, packet, row, handler, dispatch::kGameTarget, packet.case_name(),
                 client);
}

}  // namespace calyra_client::plugins::packet
