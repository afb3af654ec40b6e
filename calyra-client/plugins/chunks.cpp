/*
 * Turns queued chunk messages into loaded columns and batch replies. One Update pass stamps batch
 * starts, then loads columns into each client's partial view and the chunk store of its world,
 * then answers finished batches with a rate taken from the client's ChunkBatchInfo. That component
 * is what the start and finish handlers share, so the three systems must run in this order.
 */
#include "calyra-client/plugins/chunks.hpp"
#include "calyra-client/plugins/block_update.hpp"
#include "calyra-client/plugins/inventory.hpp"
#include "calyra-client/plugins/packet/game/events/send.hpp"
#include "calyra-client/plugins/respawn.hpp"
#include "calyra-protocol/packets/game/world.hpp"
#include "calyra-world/shared_world.hpp"
#include "platform/log/log.hpp"

#include <vector>

namespace calyra_client::plugins::chunks {

namespace {
namespace sb = calyra_protocol::serverbound;
using platform::ecs::Commands;
using platform::ecs::MessageReader;
using platform::ecs::Mut;
using platform::ecs::Opt;
using platform::ecs::Query;
}  // namespace

void handle_chunk_batch_start_event(MessageReader<ChunkBatchStartEvent> events,
                                    Query<Mut<client::ChunkBatchInfo>> infos) {
    // A client without ChunkBatchInfo is passed over. The stamp is the time of handling, so of two
    // starts for one client in a pass the later one stands.
    for (const ChunkBatchStartEvent& e : events.read())
        if (auto info = infos.get(e.entity))
            info->write().batch_start = std::chrono::steady_clock::now();
}

ReceiveChunkEvent receive_chunk_event(
    Entity client, const calyra_protocol::packets::game::ClientboundLevelChunkWithLight& packet) {
    return {client,
            std::make_shared<const calyra_protocol::packets::game::ClientboundLevelChunkWithLight>(
                packet)};
}

void handle_receive_chunk_event(MessageReader<ReceiveChunkEvent> events,
                                Query<Mut<WorldHolder>, Opt<Mut<SessionStats>>> clients) {
    for (const ReceiveChunkEvent& e : events.read()) {
        auto row = clients.get(e.entity);
        // Skips a client that no longer matches the query, and a message with no packet, before
        // the packet is dereferenced.
        if (!row || !e.packet) continue;
        auto [holder, stats] = *row;
        const auto& p = *e.packet;
        const calyra_world::ChunkPos pos{p.x, p.z};
        WorldHolder& h = holder.write();
        // Held until this message is done, so the lookup below and the load that may follow it
        // work on the same state of the shared store.
        auto shared = h.shared->write();
        // A column another client of this world already parsed is taken as
        // it is rather than parsed again.
        if (!calyra_world::view_grid_get(h.partial, pos)) {
            // The store is asked only while this client's view has nothing at the position. A
            // column sent again for a filled position is parsed, so its new data is not passed
            // over for the old.
            if (calyra_world::SharedChunk known = shared->chunk_store->chunk_at(pos)) {
                QLOG_TRACE("calyra_client::plugins::chunks",
                           "Skipping parsing chunk {} because we already know about it",
                           calyra_world::chunk_pos_debug(pos));
                // Without a slot for the position nothing is put in the view, yet the column still
                // counts as received.
                if (auto* slot = calyra_world::view_grid_slot(h.partial, pos))
                    *slot = std::move(known);
                if (stats) ++stats->write().chunks_received;
                continue;
            }
        }
        std::vector<calyra_world::HeightmapData> maps;
        maps.reserve(p.chunk_data.heightmaps.size());
        for (const auto& m : p.chunk_data.heightmaps)
            maps.push_back({static_cast<calyra_world::HeightmapKind>(m.kind), m.data});
        // A packet without data is read as zero bytes instead of through a null pointer. The
        // vector is static so that it outlives the cursor.
        static const std::vector<std::uint8_t> kEmpty;
        calyra_buf::Cursor data(p.chunk_data.data ? *p.chunk_data.data : kEmpty);
        auto loaded =
            calyra_world::view_grid_load_chunk(h.partial, pos, data, maps, *shared->chunk_store);
        // A failed load leaves before the counter, so chunks_received covers just the columns
        // parsed here or found in the store.
        if (!loaded) {
            QLOG_ERROR("calyra_client::plugins::chunks",
                       "Couldn't set chunk data: {}. World height: {}", loaded.error(),
                       shared->chunk_store->height());
            continue;
        }
        if (stats) ++stats->write().chunks_received;
    }
}

void handle_chunk_batch_finished_event(MessageReader<ChunkBatchFinishedEvent> events,
                                       Query<Mut<client::ChunkBatchInfo>> infos,
                                       Commands commands) {
    for (const ChunkBatchFinishedEvent& e : events.read()) {
        auto info = infos.get(e.entity);
        if (!info) continue;
        client::ChunkBatchInfo& b = info->write();
        // The finish is recorded before the rate is read from the same object below, so the answer
        // can take this batch into account.
        b.batch_finished(e.batch_size);
        packet::game::events::trigger_send(
            commands, e.entity,
            sb::game::ServerboundChunkBatchReceived{b.desired_chunks_per_tick()});
    }
}

void ChunksPlugin::build(App& app) {
    using platform::ecs::sys;
    app.add_message<ReceiveChunkEvent>();
    app.add_message<ChunkBatchStartEvent>();
    app.add_message<ChunkBatchFinishedEvent>();
    // Both ends of a batch can arrive in one pass: the start is then stamped before the columns
    // load, and the answer is triggered after them.
    app.add_systems(
        platform::ecs::Update,
        platform::ecs::chain(sys<&handle_chunk_batch_start_event>, sys<&handle_receive_chunk_event>,
                             sys<&handle_chunk_batch_finished_event>)
            .before(inventory::InventorySystems{})
            // Block changes queued in the same pass apply to the
            // columns they arrived after.
            .before(sys<&block_update::handle_block_update_event>)
            .before(sys<&respawn::perform_respawn>));
}

}  // namespace calyra_client::plugins::chunks
