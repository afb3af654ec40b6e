/*
 * Moves packets from each client's connection to the handlers of its protocol state. A pass first
 * lists the clients with something to read, then dispatches injected packets, then drains each
 * network connection until it has no whole packet left, and last checks it for silence. Handlers
 * run inside the pass and may change the world, so connections are looked up again for each
 * packet. A session ends through end_session or by marking the connection dead.
 */
#include "calyra-client/plugins/connection/read.hpp"

#include "calyra-buf/varint.hpp"
#include "calyra-chat/component.hpp"
#include "calyra-client/client.hpp"
#include "calyra-client/plugins/disconnect/disconnect.hpp"
#include "calyra-client/plugins/packet/config/events/receive.hpp"
#include "calyra-client/plugins/packet/frame.hpp"
#include "calyra-client/plugins/packet/game/events/receive.hpp"
#include "calyra-client/plugins/packet/plugin.hpp"
#include "calyra-protocol/packets/config/packets.hpp"
#include "calyra-protocol/packets/game/packet_union.hpp"
#include "calyra-protocol/packets/login/packets.hpp"
#include "platform/base/try.hpp"
#include "platform/log/log.hpp"

#include <fmt/format.h>

namespace calyra_client::plugins::connection {

namespace {

constexpr std::string_view kTarget = "calyra_client::plugins::connection";
namespace proto = calyra_protocol;
using packet::CachedSystemState;
using platform::ecs::Mut;
using platform::ecs::Query;

// Errors after which the stream can no longer be followed: the frame
// layer has lost its place, so reading on would only misread.
bool breaks_the_stream(const proto::PacketReadError& e) {
    return e.is<proto::read_error::Decompress>() || e.is<proto::read_error::FrameSplitter>();
}

// With these errors the connection itself is gone. The read loop then marks it dead directly,
// without the DisconnectEvent that end_session writes.
bool ends_the_connection(const proto::PacketReadError& e) {
    return e.is<proto::read_error::IoError>() || e.is<proto::read_error::ConnectionClosed>();
}

// What one pass needs to know of a client, copied out of the query so that no query is open while
// handlers change the world.
struct Readable {
    Entity entity;
    std::vector<std::vector<std::uint8_t>> injected;
    bool network = false;
};

// The scratch of the read path, kept so a pass allocates nothing new.
struct ReadScratch {
    std::vector<Readable> clients;
    std::vector<std::uint8_t> body;
};

// Ends a session whose byte count has stood still for the watch's limit. With a limit of 30 s and
// the last change seen at 10 s, the first pass at 40 s or later ends it. Clients without a
// ReadWatch are not timed.
void watch_silence(World& world, Entity client) {
    auto conn = world.get<RawConnection>(client);
    auto watch = world.get_mut<ReadWatch>(client);
    if (!conn || !watch) return;
    const auto now = std::chrono::steady_clock::now();
    ReadWatch& w = (*watch).write();
    // A default time point means the watch has not begun, so the first pass starts the clock
    // instead of timing out at once. Bytes are compared rather than packets, so a large packet
    // still arriving counts as activity.
    if (w.last_read == std::chrono::steady_clock::time_point{} ||
        conn->bytes_read() != w.last_bytes) {
        w.last_bytes = conn->bytes_read();
        w.last_read = now;
    } else if (conn->alive() && now - w.last_read >= w.limit) {
        end_session(world, client, "Bağlantı zaman aşımına uğradı");
    }
}

}  // namespace

// A bad id or a packet that does not decode is returned to the caller before any handler runs; TRY
// returns early with the reader's error.
tl::expected<void, proto::PacketReadError> dispatch_raw_packet(World& world, Entity client,
                                                               std::span<const std::uint8_t> bytes,
                                                               ConnectionState state) {
    calyra_buf::Cursor c(bytes);
    auto id = calyra_buf::read_varint_u32(c);
    if (!id)
        return tl::unexpected(proto::PacketReadError(proto::read_error::ReadPacketId{id.error()}));
    switch (state) {
        case ConnectionState::Game: {
            auto p = std::make_shared<const proto::packets::game::GameClientboundPacket>(
                TRY(proto::packets::game::read_game_clientbound_packet(*id, c)));
            QLOG(platform::log::Level::Trace, kTarget, "Packet: {}", p->case_name());
            // The handler runs while p still owns the packet. The message then takes over that
            // same packet without a copy, so its readers see a world the handler has already
            // updated.
            packet::process_game_packet(world, client, *p);
            world.write_message(packet::game::events::ReceiveGamePacketEvent{client, std::move(p)});
            return {};
        }
        case ConnectionState::Login: {
            auto p = TRY(proto::packets::login::read_login_clientbound_packet(*id, c));
            QLOG(platform::log::Level::Trace, kTarget, "Packet: {}",
                 proto::packets::login::kCaseNames[p.id()]);
            // Login packets go to their handler alone; no message is written for them, so the
            // packet needs no shared ownership.
            packet::process_login_packet(world, client, p);
            return {};
        }
        case ConnectionState::Configuration: {
            auto p = std::make_shared<const proto::packets::config::ConfigClientboundPacket>(
                TRY(proto::packets::config::read_config_clientbound_packet(*id, c)));
            QLOG(platform::log::Level::Trace, kTarget, "Packet: {}",
                 proto::packets::config::kCaseNames[p->id()]);
            packet::process_config_packet(world, client, *p);
            world.write_message(
                packet::config::events::ReceiveConfigPacketEvent{client, std::move(p)});
            return {};
        }
        default:
            break;
    }
    // A state with no packets to read ends the session. It is reported as success because the
    // bytes themselves were not at fault.
    end_session(world, client, "Bağlantı kesildi: beklenmeyen protokol durumu");
    return {};
}

void read_packets(World& world) {
    auto& scratch = world.resource_mut<ReadScratch>() ? *world.resource_mut<ReadScratch>()
                                                      : world.insert_resource(ReadScratch{});
    // Clearing drops the last pass's clients but keeps the vector's storage.
    scratch.clients.clear();
    (void)packet::run_handler<Query<Entity, Mut<RawConnection>>>(
        world, [&](Query<Entity, Mut<RawConnection>> q) {
            for (auto [entity, conn] : q) {
                Readable r{entity, {}, conn.get().has_network()};
                // The list is taken whole, so a packet that a handler injects during this pass
                // waits for the next one.
                if (!conn.get().injected_packets.empty())
                    r.injected = std::move(conn.write().injected_packets);
                if (!r.injected.empty() || r.network) scratch.clients.push_back(std::move(r));
            }
        });
    for (auto& client : scratch.clients) {
        for (const auto& bytes : client.injected) {
            // Fetched for each packet, since the one before may have removed the connection or
            // switched its state, and the next must be decoded in the new state.
            const auto* conn = world.get<RawConnection>(client.entity);
            if (!conn) break;
            if (auto r = dispatch_raw_packet(world, client.entity, bytes, conn->state()); !r)
                QLOG_ERROR(kTarget, "Error reading injected packet: {}", r.error().display());
        }
    }
    for (auto& client : scratch.clients) {
        if (!client.network) continue;
        while (true) {
            auto conn = world.get_mut<RawConnection>(client.entity);
            if (!conn || !conn->get().has_network()) break;
            auto got = (*conn).write().next_packet(scratch.body);
            if (!got) {
                const auto& e = got.error();
                // A plain close is an expected end and is not logged as an error; an I/O error is
                // logged and then ends the connection in the same way.
                if (!e.is<proto::read_error::ConnectionClosed>())
                    QLOG_ERROR(kTarget, "Error reading packet from Client: {}", e.display());
                if (ends_the_connection(e)) {
                    QLOG_INFO(kTarget, "Server closed connection");
                    (*conn).write().mark_dead();
                } else if (breaks_the_stream(e)) {
                    // Other errors fall past both branches: reading stops for this pass and is
                    // tried again in the next.
                    end_session(world, client.entity,
                                fmt::format("Bağlantı kesildi: {}", e.display()));
                }
                break;
            }
            // Success without a packet means no whole one is waiting, which is the normal way out
            // of the loop.
            if (!*got) break;
            // Copied before the dispatch, as the handler may change the state or the connection.
            const ConnectionState state = conn->get().state();
            // The handler may insert components, so the body is moved out
            // of the scratch for the call.
            std::vector<std::uint8_t> body = std::move(scratch.body);
            auto r = dispatch_raw_packet(world, client.entity, body, state);
            // Handing the buffer back keeps its capacity for the next packet.
            scratch.body = std::move(body);
            // The packet has already been taken off the stream, so one that fails to decode is
            // logged and the loop goes on with the next.
            if (!r) QLOG_ERROR(kTarget, "Error reading packet: {}", r.error().display());
        }
        // Runs after the drain, so bytes that came in during this pass count before the silence is
        // judged.
        watch_silence(world, client.entity);
    }
}

void poll_all_writer_tasks(Query<Mut<RawConnection>> connections) {
    for (Mut<RawConnection> conn : connections)
        if (conn.get().has_network() && conn.get().writer_finished()) conn.write().mark_dead();
}

void ConnectionPlugin::build(App& app) {
    using platform::ecs::chain;
    using platform::ecs::sys;
    // Reading comes first, so packets already received are handled before a finished writer marks
    // the connection dead.
    app.add_systems(platform::ecs::PreUpdate,
                    chain(sys<&read_packets>, sys<&poll_all_writer_tasks>));
}

}  // namespace calyra_client::plugins::connection

namespace calyra_client::plugins {

// Marking the connection dead before the message is written makes a second call for the same
// connection return early, so one ending gives one DisconnectEvent. An entity with no connection
// still gets the event.
void end_session(World& world, Entity client, std::string reason) {
    if (auto conn = world.get_mut<RawConnection>(client)) {
        if (!conn->get().alive()) return;
        (*conn).write().mark_dead();
    }
    calyra_chat::TextComponent text;
    text.text = std::move(reason);
    world.write_message(disconnect::DisconnectEvent{client, calyra_chat::FormattedText(text)});
}

}  // namespace calyra_client::plugins
