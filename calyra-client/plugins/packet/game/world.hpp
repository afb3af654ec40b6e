/*
 * Declares one function for each world packet of the play state, all in the shape that
 * `on<&handle_x>()` expects: the world, the client's entity and the packet by const reference. The
 * packet type is deduced from the function pointer, so changing a parameter type here changes or
 * breaks the table entry. A handler reports a fault through its HandlerResult, and dispatch_row
 * then ends that client's session with the error's text.
 */
#pragma once
// The play-state handlers that move the client through its world: entering
// a world, columns and their batches, the server's position and block
// changes. Compiled apart from the handler table.

#include "calyra-client/plugins/base.hpp"
#include "calyra-client/plugins/packet/frame.hpp"
#include "calyra-protocol/packets/game/packet_union.hpp"

namespace calyra_client::plugins::packet::game {

HandlerResult handle_login(World& world, Entity client,
                           const calyra_protocol::packets::game::ClientboundLogin& p);
HandlerResult handle_respawn(World& world, Entity client,
                             const calyra_protocol::packets::game::ClientboundRespawn& p);
HandlerResult handle_level_chunk_with_light(
    World& world, Entity client,
    const calyra_protocol::packets::game::ClientboundLevelChunkWithLight& p);
// Start and finish arrive as separate packets, so whatever a batch has to remember between the two
// calls cannot be passed as an argument.
HandlerResult handle_chunk_batch_start(
    World& world, Entity client,
    const calyra_protocol::packets::game::ClientboundChunkBatchStart& p);
HandlerResult handle_chunk_batch_finished(
    World& world, Entity client,
    const calyra_protocol::packets::game::ClientboundChunkBatchFinished& p);
HandlerResult handle_player_position(
    World& world, Entity client,
    const calyra_protocol::packets::game::ClientboundPlayerPosition& p);
HandlerResult handle_block_update(World& world, Entity client,
                                  const calyra_protocol::packets::game::ClientboundBlockUpdate& p);
HandlerResult handle_section_blocks_update(
    World& world, Entity client,
    const calyra_protocol::packets::game::ClientboundSectionBlocksUpdate& p);
HandlerResult handle_set_chunk_cache_center(
    World& world, Entity client,
    const calyra_protocol::packets::game::ClientboundSetChunkCacheCenter& p);
HandlerResult handle_forget_level_chunk(
    World& world, Entity client,
    const calyra_protocol::packets::game::ClientboundForgetLevelChunk& p);

}  // namespace calyra_client::plugins::packet::game
