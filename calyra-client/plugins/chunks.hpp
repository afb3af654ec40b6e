#pragma once
// Columns from the server into the client's world, and the batch answers.

#include "calyra-client/client.hpp"
#include "calyra-client/plugins/base.hpp"
#include "calyra-protocol/packets/game/world.hpp"

#include <cstdint>
#include <memory>

namespace calyra_client::plugins::chunks {

// A column the server sent, loaded into the client's world by
// handle_receive_chunk_event. The packet is shared, so the message copies
// without copying the column's bytes.
struct ReceiveChunkEvent {
    Entity entity;
    std::shared_ptr<const calyra_protocol::packets::game::ClientboundLevelChunkWithLight> packet;
};
// The message of a column a client received, holding a copy of its packet.
ReceiveChunkEvent receive_chunk_event(
    Entity client, const calyra_protocol::packets::game::ClientboundLevelChunkWithLight& packet);
// The server began a batch of columns.
struct ChunkBatchStartEvent {
    Entity entity;
};
// The server ended a batch of `batch_size` columns.
struct ChunkBatchFinishedEvent {
    Entity entity;
    std::uint32_t batch_size = 0;
};

void handle_chunk_batch_start_event(
    platform::ecs::MessageReader<ChunkBatchStartEvent> events,
    platform::ecs::Query<platform::ecs::Mut<client::ChunkBatchInfo>> infos);
// Puts each received column into its client's view: taken as it is when
// another client of the world already parsed it, parsed otherwise. A column
// that does not parse is logged and dropped.
void handle_receive_chunk_event(
    platform::ecs::MessageReader<ReceiveChunkEvent> events,
    platform::ecs::Query<platform::ecs::Mut<WorldHolder>,
                         platform::ecs::Opt<platform::ecs::Mut<SessionStats>>>
        clients);
// Answers every finished batch, an empty one too, with the columns per
// tick the client can take.
void handle_chunk_batch_finished_event(
    platform::ecs::MessageReader<ChunkBatchFinishedEvent> events,
    platform::ecs::Query<platform::ecs::Mut<client::ChunkBatchInfo>> infos,
    platform::ecs::Commands commands);

class ChunksPlugin final : public platform::ecs::Plugin {
public:
    void build(App& app) override;
};

}  // namespace calyra_client::plugins::chunks
