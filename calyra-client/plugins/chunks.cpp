#include "calyra-client/gameplay/inventory.hpp"
#include "calyra-client/gameplay/respawn.hpp"
#include "calyra-client/plugins/plugins.hpp"

namespace calyra_client::plugins::chunks {

namespace {
namespace sb = calyra_protocol::serverbound;
using platform::ecs::Commands;
using platform::ecs::MessageReader;
using platform::ecs::Mut;
using platform::ecs::Query;
}  // namespace

void handle_chunk_batch_start_event(MessageReader<ChunkBatchStartEvent> events,
                                    Query<Mut<client::ChunkBatchInfo>> infos) {
    for (const ChunkBatchStartEvent& e : events.read())
        if (auto info = infos.get(e.entity))
            info->write().batch_start = std::chrono::steady_clock::now();
}

void handle_chunk_batch_finished_event(MessageReader<ChunkBatchFinishedEvent> events,
                                       Query<Mut<client::ChunkBatchInfo>> infos,
                                       Commands commands) {
    for (const ChunkBatchFinishedEvent& e : events.read()) {
        auto info = infos.get(e.entity);
        if (!info) continue;
        client::ChunkBatchInfo& b = info->write();
        b.batch_finished(e.batch_size);
        commands.trigger(packet::game::events::SendGamePacketEvent{
            e.entity, {sb::game::ServerboundChunkBatchReceived{b.desired_chunks_per_tick()}}});
    }
}

void ChunksPlugin::build(App& app) {
    using platform::ecs::sys;
    app.add_message<ChunkBatchStartEvent>();
    app.add_message<ChunkBatchFinishedEvent>();
    app.add_systems(platform::ecs::Update,
                    platform::ecs::chain(sys<&handle_chunk_batch_start_event>,
                                         sys<&handle_chunk_batch_finished_event>)
                        .before(inventory::InventorySystems{})
                        .before(sys<&respawn::perform_respawn>));
}

}  // namespace calyra_client::plugins::chunks

namespace calyra_client::client {

void AmbiguityLoggerPlugin::build(platform::ecs::App& app) {
    for (const auto label : {platform::ecs::Update, calyra_entity::GameTick}) {
        auto& settings = app.schedule(label).settings();
        settings.ambiguity_detection = platform::ecs::ScheduleBuildSettings::Report::Warn;
        settings.use_shortnames = true;
        settings.report_sets = true;
    }
}

}  // namespace calyra_client::client
