#include "client-net/relay/stage.hpp"

#include "client-net/relay/shared_ops.hpp"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace client_net::relay {

namespace {

namespace sb = calyra_protocol::serverbound;
using calyra_client::plugins::packet::game::events::SendGamePacketEvent;
using calyra_world::ChunkPos;

bool within(ChunkPos pos, ChunkPos center, std::uint32_t radius) {
    return static_cast<std::uint64_t>(std::llabs(std::int64_t{pos.x} - center.x)) <= radius &&
           static_cast<std::uint64_t>(std::llabs(std::int64_t{pos.z} - center.z)) <= radius;
}

// Swaps the grid for one of the new radius; gives the sent columns that no
// longer have a place in it.
std::vector<ColumnPos> resize_view_grid(calyra_world::ViewChunkGrid& grid, std::uint32_t radius,
                                        const std::set<ColumnPos>& sent) {
    calyra_world::ViewChunkGrid next = calyra_world::new_view_chunk_grid(radius);
    if (next.diameter == grid.diameter) return {};
    next.center = grid.center;
    // Every stored column that still fits moves over, sent or not: one that
    // arrived this pass and is not yet sent would otherwise be lost for good.
    const auto old_radius = static_cast<std::int64_t>(grid.radius);
    for (std::int64_t dx = -old_radius; dx <= old_radius; ++dx)
        for (std::int64_t dz = -old_radius; dz <= old_radius; ++dz) {
            const ChunkPos pos{static_cast<std::int32_t>(grid.center.x + dx),
                               static_cast<std::int32_t>(grid.center.z + dz)};
            calyra_world::SharedChunk* from = calyra_world::view_grid_slot(grid, pos);
            if (!from || !*from || !within(pos, next.center, next.radius)) continue;
            if (calyra_world::SharedChunk* to = calyra_world::view_grid_slot(next, pos))
                *to = std::move(*from);
        }
    std::vector<ColumnPos> gone;
    for (const ColumnPos& column : sent) {
        const ChunkPos pos{column.first, column.second};
        if (!within(pos, next.center, next.radius) || !calyra_world::view_grid_get(next, pos))
            gone.push_back(column);
    }
    grid = std::move(next);
    return gone;
}

}  // namespace

std::uint32_t view_grid_radius(std::uint8_t view_distance) {
    return std::max<std::uint32_t>(view_distance, 2) + 3;
}

void relay_stage(platform::ecs::ResMut<Relay> relay, platform::ecs::Commands commands,
                 ConfigPackets config_packets, StageClients clients, LoggingIn logging_in,
                 Configuring configuring, LoginsEnded logins_ended, LocalPlayers locals) {
    Relay& r = *relay;
    for (auto [entity, information, holder, in_game] : clients) {
        if (!information || information->get().view_distance == r.view_distance) continue;
        (*information)->view_distance = r.view_distance;
        if (in_game)
            commands.trigger(SendGamePacketEvent{
                entity, {sb::game::ServerboundClientInformation{information->get()}}});
        if (!holder) continue;
        const std::vector<ColumnPos> gone =
            resize_view_grid((*holder)->partial, view_grid_radius(r.view_distance), r.sent_columns);
        for (const ColumnPos& column : gone)
            if (r.sent_columns.erase(column) != 0)
                send_or_close(r, net_event::ChunkColumnRemoved{column.first, column.second});
    }
    if (!logging_in.empty()) send_or_close(r, net_event::Status{std::string(login_stage_text)});
    // A configuration that began and ended within the pass shows no added
    // marker any more; the login's end still says it happened.
    bool configured = !configuring.empty();
    for (platform::ecs::Entity e : logins_ended.read())
        configured = configured || locals.contains(e);
    if (configured) send_or_close(r, net_event::Status{std::string(config_stage_text)});
    for (const auto& received : config_packets.read()) {
        if (!received.packet) continue;
        if (const auto* payload =
                std::get_if<calyra_protocol::packets::config::ClientboundCustomPayload>(
                    &received.packet->value))
            record_server_brand(r, payload->identifier, payload->data);
    }
}

}  // namespace client_net::relay
