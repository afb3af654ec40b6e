/*
 * Applies the server's world packets to a client entity: entering a world, chunk data and batches,
 * teleports, block changes and the view's position. The handlers run through run_handler, which
 * supplies the queries and writers they name, and most return an error result if the client lacks
 * a needed component. Login and respawn share one path that switches the world and then rebuilds
 * the player's components. Chunk data, batches and block changes are only queued here as messages
 * or list entries, while teleports, the view centre and forgotten columns take effect at once.
 */
#include "calyra-client/plugins/packet/game/world.hpp"

#include "calyra-client/client.hpp"
#include "calyra-client/handlers.hpp"
#include "calyra-client/plugins/chunks.hpp"
#include "calyra-client/plugins/packet/game/events/send.hpp"
#include "calyra-client/plugins/packet/handler_table.hpp"
#include "calyra-entity/plugin.hpp"
#include "calyra-protocol/packets/game/player.hpp"
#include "calyra-protocol/packets/game/unit.hpp"
#include "calyra-protocol/packets/game/world.hpp"
#include "platform/log/log.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace calyra_client::plugins::packet::game {

namespace {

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

// Takes the record by value so it can be moved into the trigger. The packet goes out through the
// command queue, so packets sent in one handler are queued in the order of the calls.
template <class Record>
void send(Commands& commands, Entity client, Record record) {
    events::trigger_send(commands, client, std::move(record));
}

// Puts the client into the world a login or respawn names, with a fresh
// view of it; a world it cannot resolve ends the session rather than
// leaving it half switched. The movement attributes start over at a login
// and at a respawn that does not keep the attributes.
HandlerResult enter_world(World& world, Entity client, const gp::CommonPlayerSpawnInfo& info,
                          std::optional<std::int32_t> player_id, bool fresh_attributes) {
    using Clients =
        Query<Mut<WorldHolder>, const Account&, const sb::ClientInformation&,
              Opt<Mut<calyra_world::WorldName>>, Opt<Mut<relative_updates::RelativeUpdateCounts>>,
              With<calyra_entity::LocalEntity>>;
    using SeenBy = Query<Mut<calyra_entity::plugin::LoadedBy>, Without<calyra_entity::LocalEntity>>;
    // Only a LocalEntity with a world holder, an account and client settings matches the client
    // query; the world name and update counts may be missing. The second query leaves local
    // entities out, so clearing the visibility sets below cannot touch those of the players
    // themselves.
    return run_handler<Commands, Clients, SeenBy, ResMut<calyra_world::Worlds>,
                       ResMut<calyra_entity::plugin::indexing::EntityUuidIndex>>(
        world,
        [&](Commands commands, Clients q, SeenBy seen_by, ResMut<calyra_world::Worlds> worlds,
            ResMut<calyra_entity::plugin::indexing::EntityUuidIndex> uuids) -> HandlerResult {
            auto row = q.get(client);
            if (!row) return missing_component();
            auto [holder, account, settings, current_name, counts] = *row;
            calyra_world::WorldName name(info.dimension);
            // A client entering its first world has no name component yet and gets one through the
            // commands. Later switches overwrite the existing one in place.
            if (current_name)
                current_name->write() = name;
            else
                commands.entity(client).insert(calyra_world::WorldName(name));
            // Only login passes a player id, so its presence tells the switch whether this is a
            // login or a respawn. This has to succeed before the player is inserted further down,
            // which dereferences the holder's shared world.
            if (!switch_world(holder, *worlds, name, info.dimension_type.id, settings.view_distance,
                              player_id.has_value())) {
                QLOG_ERROR("calyra_protocol::packets::common", "Couldn't resolve dimension_type {}",
                           info.dimension_type.id);
                // The message carries the dimension type id the server sent, because the client
                // has no name for a type it could not resolve.
                return missing_component(
                    fmt::format("Bağlantı kesildi: sunucu bilinmeyen boyut türü {} bildirdi",
                                info.dimension_type.id));
            }
            // The new world's entities come anew, counted afresh.
            if (counts) counts->write().bookkeeping = {client, {}};
            // Entities elsewhere in the store may still list this client as having them loaded.
            // The set is read first and written only if the client is in it, so the others are not
            // marked as changed.
            for (Mut<calyra_entity::plugin::LoadedBy> set : seen_by)
                if (set.get().clients.count(client)) set.write().clients.erase(client);
            auto entity = commands.entity(client);
            // Comes after the switch so that the player is tied to the new shared world and not
            // the one it left. The UUID index is passed along for the player's own entry.
            client::insert_own_player(entity, info, account.uuid, name, fresh_attributes, player_id,
                                      *holder.get().shared, uuids);
            return {};
        });
}

}  // namespace

// A login brings a new player id and starts the attributes over without condition.
HandlerResult handle_login(World& world, Entity client, const gp::ClientboundLogin& p) {
    return enter_world(world, client, p.common, p.player_id, true);
}

// Passes no player id, as the packet does not bring one. A data value of 1 or 3 has bit 0 set and
// keeps the attributes; 0 or 2 starts them over.
HandlerResult handle_respawn(World& world, Entity client, const gp::ClientboundRespawn& p) {
    // Bit 0 of the data to keep: the attributes.
    return enter_world(world, client, p.common, std::nullopt, (p.data_to_keep & 1) == 0);
}

// Hands the column on as a message and does not decode or store it here. The client must already
// have entered a world, so this has to follow a successful login.
HandlerResult handle_level_chunk_with_light(World& world, Entity client,
                                            const gp::ClientboundLevelChunkWithLight& p) {
    using Holders = Query<const WorldHolder&>;
    using Out = platform::ecs::MessageWriter<chunks::ReceiveChunkEvent>;
    // Two separate refusals: a client without a holder lacks the component altogether, while a
    // holder without a name has not been put into a world yet and gets its own message.
    return run_handler<Holders, Out>(world, [&](Holders q, Out out) -> HandlerResult {
        auto holder = q.get(client);
        if (!holder) return missing_component();
        if (!(*holder).name)
            return missing_component("Bağlantı kesildi: dünyaya girilmeden parça geldi");
        out.write(chunks::receive_chunk_event(client, p));
        return {};
    });
}

// Does not look the client up, so unlike most handlers here it has no missing-component case of
// its own. The message only carries the entity for the batch's reader.
HandlerResult handle_chunk_batch_start(World& world, Entity client,
                                       const gp::ClientboundChunkBatchStart&) {
    return run_handler<platform::ecs::MessageWriter<chunks::ChunkBatchStartEvent>>(
        world, [&](platform::ecs::MessageWriter<chunks::ChunkBatchStartEvent> out) {
            out.write(chunks::ChunkBatchStartEvent{client});
        });
}

// Passes on the number of columns the server says it sent. Converting -1 straight to unsigned
// would give 4294967295, so values of zero or less become 0 and a size of 25 stays 25.
HandlerResult handle_chunk_batch_finished(World& world, Entity client,
                                          const gp::ClientboundChunkBatchFinished& p) {
    return run_handler<platform::ecs::MessageWriter<chunks::ChunkBatchFinishedEvent>>(
        world, [&](platform::ecs::MessageWriter<chunks::ChunkBatchFinishedEvent> out) {
            // A negative count is no columns at all.
            out.write(chunks::ChunkBatchFinishedEvent{
                client, p.batch_size > 0 ? static_cast<std::uint32_t>(p.batch_size) : 0u});
        });
}

// Resolves the teleport to absolute values, checks them, stores them and answers with two packets.
// A refusal happens before the first write, so the old position and look stay intact and no answer
// is sent.
HandlerResult handle_player_position(World& world, Entity client,
                                     const gp::ClientboundPlayerPosition& p) {
    // The player counts as loaded once it stands in a stored column (the
    // player-loaded plugin), not on a teleport: after a respawn the teleport
    // comes before the columns, and the player would fall through ground the
    // client no longer holds.
    using Row = Query<Mut<calyra_entity::Position>, Mut<calyra_entity::LookDirection>,
                      Opt<Mut<SessionStats>>>;
    return run_handler<Commands, Row>(world, [&](Commands commands, Row q) -> HandlerResult {
        auto row = q.get(client);
        if (!row) return missing_component();
        auto [position, look, stats] = *row;
        const auto& ch = p.change;
        const auto& rel = p.relative;
        const auto& at = position.get();
        const auto& dir = look.get();
        // Each axis has its own relative flag. With the player at x 10 and a change of 2.5, a
        // relative x gives 12.5 and an absolute one 2.5. The sums are formed before anything is
        // written because at and dir refer to the stored components.
        const double x = rel.x ? at.x + ch.pos.x : ch.pos.x;
        const double y = rel.y ? at.y + ch.pos.y : ch.pos.y;
        const double z = rel.z ? at.z + ch.pos.z : ch.pos.z;
        const float y_rot =
            rel.y_rot ? dir.y_rot + ch.look_direction.y_rot : ch.look_direction.y_rot;
        // Not const like the others, because it is clamped once it is known to be finite. A
        // relative sum can leave the range: 80 plus 20 gives 100, which becomes 90.
        float x_rot = rel.x_rot ? dir.x_rot + ch.look_direction.x_rot : ch.look_direction.x_rot;
        // A position the client cannot hold is refused rather than
        // applied and echoed back.
        if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z) || !std::isfinite(y_rot) ||
            !std::isfinite(x_rot))
            return missing_component("Bağlantı kesildi: sunucu geçersiz bir konum gönderdi");
        // Must follow the finite check: clamping would turn an infinite pitch into a valid-looking
        // 90 and would let a NaN through unchanged.
        x_rot = std::clamp(x_rot, -90.0f, 90.0f);
        // Assigns through the Vec3 base, so only the coordinates of the position component are
        // replaced.
        static_cast<calyra_core::Vec3&>(position.write()) = {x, y, z};
        look.write() = {y_rot, x_rot};
        // The acknowledgement with the teleport's id is queued ahead of the movement packet. That
        // second packet repeats the resolved absolute values, including the clamped pitch, so the
        // server hears exactly what was stored.
        send(commands, client, sb::game::ServerboundAcceptTeleportation{p.id});
        send(commands, client,
             sb::game::ServerboundMovePlayerPosRot{{x, y, z}, {y_rot, x_rot}, {false, false}});
        // The statistics component is optional; a client without it is teleported all the same,
        // just not counted.
        if (stats) ++stats->write().teleports_accepted;
        return {};
    });
}

// Appends the change to the client's queue and leaves the world itself alone. Two updates for one
// position both stay in the list in arrival order, so whoever applies it front to back ends with
// the newer state.
HandlerResult handle_block_update(World& world, Entity client,
                                  const gp::ClientboundBlockUpdate& p) {
    return run_handler<Query<Mut<QueuedServerBlockUpdates>>>(
        world, [&](Query<Mut<QueuedServerBlockUpdates>> q) -> HandlerResult {
            auto queue = q.get(client);
            if (!queue) return missing_component();
            queue->write().list.emplace_back(p.pos, p.block_state);
            return {};
        });
}

// Expands the section's packed changes into the same list that single block updates use, which
// keeps the arrival order between the two kinds of packet.
HandlerResult handle_section_blocks_update(World& world, Entity client,
                                           const gp::ClientboundSectionBlocksUpdate& p) {
    return run_handler<Query<Mut<QueuedServerBlockUpdates>>>(
        world, [&](Query<Mut<QueuedServerBlockUpdates>> q) -> HandlerResult {
            auto queue = q.get(client);
            if (!queue) return missing_component();
            handlers::queue_section_changes(p.section_pos, p.states, queue->write().list);
            return {};
        });
}

// Replaces only the centre of the client's own view. This handler does not itself drop or request
// columns for the new centre.
HandlerResult handle_set_chunk_cache_center(World& world, Entity client,
                                            const gp::ClientboundSetChunkCacheCenter& p) {
    return run_handler<Query<Mut<WorldHolder>>>(world,
                                                [&](Query<Mut<WorldHolder>> q) -> HandlerResult {
                                                    auto holder = q.get(client);
                                                    if (!holder) return missing_component();
                                                    holder->write().partial.center = {p.x, p.z};
                                                    return {};
                                                });
}

// Clears the column by storing null at its position in this client's partial view. The shared
// world is not addressed here, since other clients may be using the same column.
HandlerResult handle_forget_level_chunk(World& world, Entity client,
                                        const gp::ClientboundForgetLevelChunk& p) {
    return run_handler<Query<Mut<WorldHolder>>>(
        world, [&](Query<Mut<WorldHolder>> q) -> HandlerResult {
            auto holder = q.get(client);
            if (!holder) return missing_component();
            calyra_world::view_grid_set(holder->write().partial, {p.pos.x, p.pos.z}, nullptr);
            return {};
        });
}

}  // namespace calyra_client::plugins::packet::game
