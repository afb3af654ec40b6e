#include "calyra-chat/display.hpp"
#include "calyra-client/entities.hpp"
#include "calyra-client/game_profile_component.hpp"
#include "calyra-client/gameplay/interact.hpp"
#include "calyra-client/handlers.hpp"
#include "calyra-client/handlers/handlers.hpp"
#include "calyra-client/handlers/local_player.hpp"
#include "calyra-client/plugins/packet/handler_table.hpp"
#include "calyra-entity/metadata/apply.hpp"
#include "calyra-protocol/packets/game/chat.hpp"
#include "calyra-protocol/packets/game/entity.hpp"
#include "calyra-protocol/packets/game/inventory.hpp"
#include "calyra-protocol/packets/game/misc.hpp"
#include "calyra-protocol/packets/game/player.hpp"
#include "calyra-protocol/packets/game/world.hpp"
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
using events::SendGamePacketEvent;
using platform::ecs::Commands;
using platform::ecs::Mut;
using platform::ecs::Opt;
using platform::ecs::Query;
using platform::ecs::ResMut;
using platform::ecs::With;
using platform::ecs::Without;

void send(Commands& commands, Entity client, sb::game::GameServerboundPacket::Variant packet) {
    commands.trigger(SendGamePacketEvent{client, {std::move(packet)}});
}

// Puts the client into the world a login or respawn names, with a fresh
// view of it; a world it cannot resolve ends the session rather than
// leaving it half switched.
HandlerResult enter_world(World& world, Entity client, const gp::CommonPlayerSpawnInfo& info,
                          std::optional<std::int32_t> player_id) {
    using Clients = Query<Mut<WorldHolder>, const Account&, const sb::ClientInformation&,
                          Opt<Mut<calyra_world::WorldName>>, Opt<Mut<client::RelativeUpdateCounts>>,
                          With<calyra_entity::LocalEntity>>;
    using SeenBy = Query<Mut<calyra_entity::plugin::LoadedBy>, Without<calyra_entity::LocalEntity>>;
    return run_handler<Commands, Clients, SeenBy, ResMut<calyra_world::Worlds>,
                       ResMut<calyra_entity::plugin::indexing::EntityUuidIndex>>(
        world,
        [&](Commands commands, Clients q, SeenBy seen_by, ResMut<calyra_world::Worlds> worlds,
            ResMut<calyra_entity::plugin::indexing::EntityUuidIndex> uuids) -> HandlerResult {
            auto row = q.get(client);
            if (!row) return missing_component();
            auto [holder, account, settings, current_name, counts] = *row;
            calyra_world::WorldName name(info.dimension);
            if (current_name)
                current_name->write() = name;
            else
                commands.entity(client).insert(calyra_world::WorldName(name));
            calyra_core::RegistryHolder registries = holder.get().shared->read()->registry_holder;
            const auto* dim = registries.dimension_type.at_position(info.dimension_type.id);
            if (dim == nullptr) {
                QLOG_ERROR("calyra_protocol::packets::common", "Couldn't resolve dimension_type {}",
                           info.dimension_type.id);
                return missing_component(
                    fmt::format("Bağlantı kesildi: sunucu bilinmeyen boyut türü {} bildirdi",
                                info.dimension_type.id));
            }
            auto shared = calyra_world::worlds_get_or_insert(*worlds, name, dim->second.height,
                                                             dim->second.min_y, registries);
            if (player_id && shared != holder.get().shared)
                shared->write()->registry_holder = std::move(registries);
            WorldHolder& h = holder.write();
            h.partial = calyra_world::new_view_chunk_grid(view_radius_for(settings.view_distance));
            h.shared = std::move(shared);
            h.name = name;
            // The new world's entities come anew, counted afresh.
            if (counts) counts->write().bookkeeping = {client, {}};
            for (Mut<calyra_entity::plugin::LoadedBy> set : seen_by)
                if (set.get().clients.count(client)) set.write().clients.erase(client);
            auto entity = commands.entity(client);
            entity.insert(
                client::GameMode{static_cast<std::uint8_t>(info.game_type),
                                 info.previous_game_type
                                     ? std::optional<std::uint8_t>(
                                           static_cast<std::uint8_t>(*info.previous_game_type))
                                     : std::nullopt},
                calyra_entity::new_entity_physics(account.uuid, {}, registries::EntityKind::Player,
                                                  name));
            if (player_id) {
                entity.insert(calyra_core::MinecraftEntityId{*player_id},
                              tick_counter::TicksConnected{0});
                const calyra_core::MinecraftEntityId id{*player_id};
                h.shared->write()->entity_by_id.insert_or_assign(id, client);
                uuids.write().entity_by_uuid.insert_or_assign(account.uuid, client);
                entity.queue([id](World& w, Entity e) {
                    if (auto index = w.get_mut<calyra_entity::plugin::indexing::EntityIdIndex>(e))
                        calyra_entity::plugin::indexing::entity_id_index_insert((*index).write(),
                                                                                id, e);
                    if (auto set = w.get_mut<calyra_entity::plugin::LoadedBy>(e))
                        set->write().clients.insert(e);
                    else
                        w.insert(e, calyra_entity::plugin::LoadedBy{{e}});
                });
            } else {
                entity.remove<calyra_entity::plugin::components::Dead,
                              calyra_entity::HasClientLoaded>();
            }
            return {};
        });
}

}  // namespace

HandlerResult handle_login(World& world, Entity client, const gp::ClientboundLogin& p) {
    return enter_world(world, client, p.common, p.player_id);
}

HandlerResult handle_respawn(World& world, Entity client, const gp::ClientboundRespawn& p) {
    return enter_world(world, client, p.common, std::nullopt);
}

HandlerResult handle_level_chunk_with_light(World& world, Entity client,
                                            const gp::ClientboundLevelChunkWithLight& p) {
    return run_handler<Query<Mut<WorldHolder>, Opt<Mut<SessionStats>>>>(
        world, [&](Query<Mut<WorldHolder>, Opt<Mut<SessionStats>>> q) -> HandlerResult {
            auto row = q.get(client);
            if (!row) return missing_component();
            auto [holder, stats] = *row;
            if (!holder.get().name)
                return missing_component("Bağlantı kesildi: dünyaya girilmeden parça geldi");
            std::vector<calyra_world::HeightmapData> maps;
            maps.reserve(p.chunk_data.heightmaps.size());
            for (const auto& h : p.chunk_data.heightmaps)
                maps.push_back({static_cast<calyra_world::HeightmapKind>(h.kind), h.data});
            static const std::vector<std::uint8_t> kEmpty;
            const auto& bytes = p.chunk_data.data ? *p.chunk_data.data : kEmpty;
            calyra_buf::Cursor data(bytes);
            WorldHolder& h = holder.write();
            auto shared = h.shared->write();
            auto loaded = calyra_world::view_grid_load_chunk(h.partial, {p.x, p.z}, data, maps,
                                                             *shared->chunk_store);
            if (!loaded)
                return missing_component(fmt::format(
                    "Bağlantı kesildi: parça ({}, {}) okunamadı: {}", p.x, p.z, loaded.error()));
            if (stats) ++stats->write().chunks_received;
            return {};
        });
}

HandlerResult handle_chunk_batch_start(World& world, Entity client,
                                       const gp::ClientboundChunkBatchStart&) {
    return run_handler<Query<Mut<client::ChunkBatchInfo>>>(
        world, [&](Query<Mut<client::ChunkBatchInfo>> q) {
            if (auto info = q.get(client))
                info->write().start_time = std::chrono::steady_clock::now();
        });
}

HandlerResult handle_chunk_batch_finished(World& world, Entity client,
                                          const gp::ClientboundChunkBatchFinished& p) {
    return run_handler<Commands, Query<Mut<client::ChunkBatchInfo>>>(
        world, [&](Commands commands, Query<Mut<client::ChunkBatchInfo>> q) -> HandlerResult {
            auto info = q.get(client);
            if (!info) return missing_component();
            client::ChunkBatchInfo& b = info->write();
            if (p.batch_size > 0) {
                const auto now = std::chrono::steady_clock::now();
                const std::uint64_t elapsed =
                    now < b.start_time ? 0
                                       : static_cast<std::uint64_t>(
                                             std::chrono::duration_cast<std::chrono::nanoseconds>(
                                                 now - b.start_time)
                                                 .count());
                const std::uint64_t mean = b.aggregated_duration_per_chunk_ns;
                const std::uint64_t per = std::clamp(
                    elapsed / static_cast<std::uint64_t>(p.batch_size), mean / 3, mean * 3);
                b.aggregated_duration_per_chunk_ns =
                    (mean * b.old_samples_weight + per) / (b.old_samples_weight + 1);
                b.old_samples_weight = std::min<std::uint64_t>(b.old_samples_weight + 1, 49);
            }
            send(commands, client,
                 sb::game::ServerboundChunkBatchReceived{static_cast<float>(
                     7'000'000.0 / static_cast<double>(b.aggregated_duration_per_chunk_ns))});
            return {};
        });
}

HandlerResult handle_player_position(World& world, Entity client,
                                     const gp::ClientboundPlayerPosition& p) {
    return run_handler<
        Commands,
        Query<Mut<calyra_entity::Position>, Mut<calyra_entity::LookDirection>,
              platform::ecs::Has<calyra_entity::HasClientLoaded>, Opt<Mut<SessionStats>>>>(
        world,
        [&](Commands commands,
            Query<Mut<calyra_entity::Position>, Mut<calyra_entity::LookDirection>,
                  platform::ecs::Has<calyra_entity::HasClientLoaded>, Opt<Mut<SessionStats>>>
                q) -> HandlerResult {
            auto row = q.get(client);
            if (!row) return missing_component();
            auto [position, look, loaded, stats] = *row;
            const auto& ch = p.change;
            const auto& rel = p.relative;
            const auto& at = position.get();
            const auto& dir = look.get();
            const double x = rel.x ? at.x + ch.pos.x : ch.pos.x;
            const double y = rel.y ? at.y + ch.pos.y : ch.pos.y;
            const double z = rel.z ? at.z + ch.pos.z : ch.pos.z;
            const float y_rot =
                rel.y_rot ? dir.y_rot + ch.look_direction.y_rot : ch.look_direction.y_rot;
            float x_rot = rel.x_rot ? dir.x_rot + ch.look_direction.x_rot : ch.look_direction.x_rot;
            // A position the client cannot hold is refused rather than
            // applied and echoed back.
            if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z) ||
                !std::isfinite(y_rot) || !std::isfinite(x_rot))
                return missing_component("Bağlantı kesildi: sunucu geçersiz bir konum gönderdi");
            x_rot = std::clamp(x_rot, -90.0f, 90.0f);
            static_cast<calyra_core::Vec3&>(position.write()) = {x, y, z};
            look.write() = {y_rot, x_rot};
            send(commands, client, sb::game::ServerboundAcceptTeleportation{p.id});
            send(commands, client,
                 sb::game::ServerboundMovePlayerPosRot{{x, y, z}, y_rot, x_rot, {false, false}});
            if (stats) ++stats->write().teleports_accepted;
            if (!loaded) {
                send(commands, client, sb::game::ServerboundPlayerLoaded{});
                commands.entity(client).insert(calyra_entity::HasClientLoaded{});
            }
            return {};
        });
}

HandlerResult handle_keep_alive(World& world, Entity client,
                                const common::ClientboundKeepAlive& p) {
    return run_handler<Commands, Query<Mut<SessionStats>>>(
        world, [&](Commands commands, Query<Mut<SessionStats>> stats) {
            commands.entity(client).trigger(events::KeepAliveEvent{client, p.id});
            send(commands, client, sb::game::ServerboundKeepAlive{p.id});
            if (auto s = stats.get(client)) ++s->write().keep_alives_answered;
        });
}

HandlerResult handle_ping(World& world, Entity client, const common::ClientboundPing& p) {
    return run_handler<Commands>(world, [&](Commands commands) {
        commands.entity(client).trigger(events::GamePingEvent{client, p.id});
    });
}

HandlerResult handle_disconnect(World& world, Entity client,
                                const common::ClientboundDisconnect& p) {
    return send_disconnect_event(world, client, p.reason);
}

HandlerResult handle_system_chat(World& world, Entity client, const gp::ClientboundSystemChat& p) {
    auto logged = run_handler<Query<Mut<ChatLog>>>(world, [&](Query<Mut<ChatLog>> q) {
        if (auto log = q.get(client))
            log->write().lines.push_back(calyra_chat::formatted_text_to_string(p.content));
    });
    if (!logged) return logged;
    return client_chat::write_system_chat(world, client, p);
}

HandlerResult handle_cookie_request(World& world, Entity client,
                                    const common::ClientboundCookieRequest& p) {
    auto payload = stored_cookie(world, client, p.key);
    return run_handler<Commands>(world, [&](Commands commands) {
        send(commands, client, sb::game::ServerboundCookieResponse{p.key, std::move(payload)});
    });
}

HandlerResult handle_store_cookie(World& world, Entity client,
                                  const common::ClientboundStoreCookie& p) {
    return store_cookie(world, client, p);
}

HandlerResult handle_block_update(World& world, Entity client,
                                  const gp::ClientboundBlockUpdate& p) {
    return run_handler<Query<Mut<client::QueuedServerBlockUpdates>>>(
        world, [&](Query<Mut<client::QueuedServerBlockUpdates>> q) -> HandlerResult {
            auto queue = q.get(client);
            if (!queue) return missing_component();
            queue->write().list.emplace_back(p.pos, p.block_state);
            return {};
        });
}

HandlerResult handle_section_blocks_update(World& world, Entity client,
                                           const gp::ClientboundSectionBlocksUpdate& p) {
    return run_handler<Query<Mut<client::QueuedServerBlockUpdates>>>(
        world, [&](Query<Mut<client::QueuedServerBlockUpdates>> q) -> HandlerResult {
            auto queue = q.get(client);
            if (!queue) return missing_component();
            handlers::queue_section_changes(p.section_pos, p.states, queue->write().list);
            return {};
        });
}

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

HandlerResult handle_start_configuration(World& world, Entity client,
                                         const gp::ClientboundStartConfiguration&) {
    return run_handler<Commands, Query<Mut<RawConnection>, Mut<WorldHolder>>>(
        world, [&](Commands commands, Query<Mut<RawConnection>, Mut<WorldHolder>> q) {
            auto row = q.get(client);
            if (!row) {
                QLOG_WARN(kTarget,
                          "Got start configuration packet but player doesn't have a RawConnection");
                return;
            }
            auto [conn, holder] = *row;
            conn.write().set_state(ConnectionState::Configuration);
            send(commands, client, sb::game::ServerboundConfigurationAcknowledged{});
            auto entity = commands.entity(client);
            entity.insert(client::InConfigState{});
            client::remove_joined_client_bundle(entity);
            entity.remove<calyra_entity::EntityBundle>();
            holder.write().reset();
        });
}

HandlerResult handle_game_event(World& world, Entity client, const gp::ClientboundGameEvent& p) {
    return run_handler<Query<Mut<client::GameMode>>>(world, [&](Query<Mut<client::GameMode>> q) {
        auto mode = handlers::game_mode_from_param(p.param);
        if (!mode) return;
        if (auto current = q.get(client)) {
            client::GameMode& m = current->write();
            m.previous = m.current;
            m.current = *mode;
        }
    });
}

namespace {

using calyra_core::MinecraftEntityId;
using calyra_entity::plugin::LoadedBy;
using calyra_entity::plugin::indexing::entity_id_index_insert;
using calyra_entity::plugin::indexing::EntityIdIndex;
using calyra_entity::plugin::indexing::EntityUuidIndex;
using platform::ecs::Has;
using relative_updates::UpdateTargets;

bool finite(const calyra_core::Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool finite(const calyra_entity::LookDirection& l) {
    return std::isfinite(l.y_rot) && std::isfinite(l.x_rot);
}

std::string eid(std::int32_t id) {
    return calyra_core::minecraft_entity_id_debug(MinecraftEntityId{id});
}

std::string vec3_debug(const calyra_core::Vec3& v) {
    return fmt::format("Vec3 {{ x: {}, y: {}, z: {} }}", v.x, v.y, v.z);
}

using AddEntityClients = Query<Mut<EntityIdIndex>, Opt<const calyra_world::WorldName&>,
                               Opt<const local_player::TabList&>>;
using KnownEntities = Query<Opt<const calyra_entity::EntityUuid&>, Has<calyra_entity::LocalEntity>>;

// The UUID index keeps the clients of this program: a server naming one of
// their UUIDs for another entity would otherwise make a later join take
// that entity for the client.
void index_uuid(EntityUuidIndex& uuids, const KnownEntities& known, const calyra_buf::Uuid& uuid,
                Entity spawned) {
    auto [at, inserted] = uuids.entity_by_uuid.try_emplace(uuid, spawned);
    if (inserted || at->second == spawned) return;
    if (auto holder = known.get(at->second); holder && std::get<1>(*holder)) {
        QLOG_WARN(kTarget, "Entity {} has the uuid {} of a local client; the uuid index keeps {}",
                  spawned, uuid, at->second);
        return;
    }
    at->second = spawned;
}

}  // namespace

HandlerResult handle_add_entity(World& world, Entity client, const gp::ClientboundAddEntity& p) {
    return run_handler<Commands, AddEntityClients, Query<Mut<LoadedBy>>, KnownEntities,
                       platform::ecs::Res<calyra_world::Worlds>, ResMut<EntityUuidIndex>>(
        world,
        [&](Commands commands, AddEntityClients clients, Query<Mut<LoadedBy>> loaded_by,
            KnownEntities known, platform::ecs::Res<calyra_world::Worlds> worlds,
            ResMut<EntityUuidIndex> uuids) -> HandlerResult {
            auto row = clients.get(client);
            if (!row) return missing_component();
            auto [index, world_name, tab_list] = *row;
            if (!world_name) {
                QLOG_WARN(kTarget,
                          "got add player packet but we haven't gotten a login packet yet");
                return {};
            }
            auto shared = calyra_world::worlds_get(*worlds, *world_name);
            if (!shared) {
                QLOG_WARN(kTarget, "Got add entity packet {} for {}, a world that isn't loaded",
                          eid(p.id), calyra_world::world_name_debug(*world_name));
                return {};
            }
            if (!finite(p.position)) {
                QLOG_WARN(kTarget, "Ignoring entity {} spawned at a position that is not finite",
                          eid(p.id));
                return {};
            }
            const MinecraftEntityId id{p.id};
            std::optional<Entity> existing;
            {
                auto w = shared->read();
                if (auto at = w->entity_by_id.find(id); at != w->entity_by_id.end())
                    existing = at->second;
            }
            if (existing) {
                auto found = known.get(*existing);
                if (!found) {
                    QLOG_ERROR(kTarget,
                               "Entity MinecraftEntityId({}) ({}) isn't in the ecs, but the entity "
                               "is in entity_by_id",
                               p.id, *existing);
                    return {};
                }
                auto [uuid, local] = *found;
                auto set = loaded_by.get(*existing);
                // The id names another entity now (the server reused it
                // before the old one was despawned): that one is spawned
                // afresh instead of taking the old one's kind and place.
                const bool reused = !local && uuid && uuid->uuid != p.uuid;
                if (!reused) {
                    if (!set) {
                        QLOG_ERROR(kTarget,
                                   "LoadedBy for entity MinecraftEntityId({}) ({}) isn't in the "
                                   "ecs, but the entity is in entity_by_id",
                                   p.id, *existing);
                        return {};
                    }
                    set->write().clients.insert(client);
                    entity_id_index_insert(index.write(), id, *existing);
                    QLOG_DEBUG(kTarget,
                               "added to LoadedBy of entity {} with id MinecraftEntityId({})",
                               *existing, p.id);
                    return {};
                }
                QLOG_DEBUG(kTarget, "Id {} of entity {} now names a new entity with uuid {}",
                           eid(p.id), *existing, p.uuid);
                if (set) set->write().clients.erase(client);
                (void)index.write().remove_by_ecs_entity(*existing);
            }
            const registries::EntityKind kind = p.entity_type;
            auto spawned = commands.spawn(
                MinecraftEntityId{p.id}, LoadedBy{{client}},
                calyra_entity::new_entity_physics(p.uuid, p.position, kind, *world_name));
            calyra_entity::insert_kind_markers(spawned, kind);
            const Entity n = spawned.id();
            QLOG_DEBUG(kTarget, "spawned entity {} with id MinecraftEntityId({}) at {}", n, p.id,
                       vec3_debug(p.position));
            {
                auto w = shared->write();
                entity_id_index_insert(index.write(), id, n);
                w->entity_by_id.insert_or_assign(id, n);
                index_uuid(uuids.write(), known, p.uuid, n);
            }
            if (tab_list) {
                if (auto entry = tab_list->entries.find(p.uuid); entry != tab_list->entries.end())
                    spawned.insert(GameProfileComponent{entry->second.profile});
            }
            calyra_entity::metadata::apply_default_metadata(spawned, kind);
            return {};
        });
}

HandlerResult handle_remove_entities(World& world, Entity client,
                                     const gp::ClientboundRemoveEntities& p) {
    return run_handler<Query<Mut<EntityIdIndex>>, Query<Mut<LoadedBy>>>(
        world, [&](Query<Mut<EntityIdIndex>> indexes, Query<Mut<LoadedBy>> loaded_by) {
            auto index = indexes.get(client);
            if (!index) {
                QLOG_WARN(kTarget, "our local player doesn't have EntityIdIndex");
                return;
            }
            for (const std::int32_t id : p.entity_ids) {
                const auto removed = index->write().remove(MinecraftEntityId{id});
                if (!removed) {
                    QLOG_DEBUG(kTarget,
                               "Tried to remove entity with id {} but it wasn't in the "
                               "EntityIdIndex. This may be expected on certain server setups "
                               "(like if they're using VeryManyPlayers).",
                               eid(id));
                    continue;
                }
                if (auto set = loaded_by.get(*removed))
                    set->write().clients.erase(client);
                else
                    QLOG_WARN(kTarget,
                              "tried to despawn entity {} but it doesn't have a LoadedBy component",
                              eid(id));
            }
        });
}

HandlerResult handle_set_entity_data(World& world, Entity client,
                                     const gp::ClientboundSetEntityData& p) {
    return run_handler<Commands, Query<const EntityIdIndex&>,
                       Query<const calyra_entity::EntityKindComponent&>>(
        world,
        [&](Commands commands, Query<const EntityIdIndex&> indexes,
            Query<const calyra_entity::EntityKindComponent&> kinds) -> HandlerResult {
            auto index = indexes.get(client);
            if (!index) return missing_component();
            const auto e = index->entity_by_id(MinecraftEntityId{p.id});
            if (!e) {
                QLOG_DEBUG(kTarget,
                           "Server sent an entity data packet for an entity id ({}) that we don't "
                           "know about",
                           eid(p.id));
                return {};
            }
            auto kind = kinds.get(*e);
            if (!kind) {
                QLOG_DEBUG(kTarget,
                           "Server sent an entity data packet for an entity id ({}) that we have "
                           "indexed as {} but they don't have EntityKind. Maybe a second local "
                           "client that just disconnected?",
                           eid(p.id), *e);
                return {};
            }
            const registries::EntityKind k = kind->kind;
            QLOG_DEBUG(kTarget, "Got set entity data packet {} with {} items for entity of kind {}",
                       eid(p.id), p.packed_items.size(), registries::entity_kind_identifier(k));
            auto items = entities::entity_data_items(p.packed_items);
            if (!items) {
                QLOG_WARN(kTarget, "{}", items.error());
                return {};
            }
            relative_updates::queue_relative_entity_update(
                commands, client, *e,
                [k, list = std::move(*items)](World& w, Entity target) mutable {
                    platform::ecs::CommandQueue queue;
                    Commands applied(&queue, &w);
                    auto entity = applied.entity(target);
                    auto result =
                        calyra_entity::metadata::apply_metadata(entity, k, std::move(list));
                    // What fitted takes effect before the next command.
                    queue.apply(w);
                    if (!result) QLOG_WARN(kTarget, "{}", result.error().display());
                });
            return {};
        });
}

namespace {

// One relative move as the three move packets give it.
struct MoveEntityUpdate {
    bool has_delta = false;
    std::array<std::int16_t, 3> delta{};
    std::int32_t entity_id = 0;
    bool has_rotation = false;
    std::int8_t y_rot = 0;
    std::int8_t x_rot = 0;
    bool on_ground = false;
};

using UpdatingClients = Query<const EntityIdIndex&, Mut<client::RelativeUpdateCounts>>;
using MovedBodies = Query<Mut<calyra_entity::Physics>, Mut<calyra_entity::Position>,
                          Mut<calyra_entity::LookDirection>, Has<calyra_entity::LocalEntity>>;

// Runs `logic(commands, entity, ask, bodies)` for the entity the client
// knows under `id`, where `ask()` is the relative-update question for it;
// an unknown id is logged at debug level after `unknown` and changes
// nothing.
template <class F>
HandlerResult with_known_entity(World& world, Entity client, std::int32_t id,
                                std::string_view unknown, F&& logic) {
    return run_handler<Commands, UpdatingClients, MovedBodies, UpdateTargets>(
        world,
        [&](Commands commands, UpdatingClients clients, MovedBodies bodies,
            UpdateTargets targets) -> HandlerResult {
            auto row = clients.get(client);
            if (!row) return missing_component();
            auto [index, counts] = *row;
            const auto e = index.entity_by_id(MinecraftEntityId{id});
            if (!e) {
                QLOG_DEBUG(kTarget, "{}{}", unknown, eid(id));
                return {};
            }
            auto ask = [&] {
                return relative_updates::should_apply_entity_update(
                    commands, counts.write().bookkeeping, *e, targets);
            };
            return logic(commands, *e, ask, bodies);
        });
}

HandlerResult apply_move_entity_update(World& world, Entity client, const MoveEntityUpdate& move) {
    return with_known_entity(
        world, client, move.entity_id, "Got move entity packet for unknown entity id ",
        [&](Commands&, Entity e, auto& ask, MovedBodies& bodies) -> HandlerResult {
            auto body = bodies.get(e);
            if (!body) {
                QLOG_DEBUG(kTarget, "Got move entity packet for entity with missing components {}",
                           eid(move.entity_id));
                return {};
            }
            if (!ask()) return {};
            auto [physics, position, look, local] = *body;
            if (move.has_delta) {
                const calyra_core::Vec3 base = physics.get().delta_base;
                const auto& d = move.delta;
                // Each move is decoded from the server's last absolute
                // position, never from the rounded result of the last move.
                const calyra_core::Vec3 at =
                    d[0] == 0 && d[1] == 0 && d[2] == 0
                        ? base
                        : calyra_core::Vec3{handlers::relative_coordinate(base.x, d[0]),
                                            handlers::relative_coordinate(base.y, d[1]),
                                            handlers::relative_coordinate(base.z, d[2])};
                physics.write().delta_base = at;
                if (static_cast<const calyra_core::Vec3&>(position.get()) != at)
                    static_cast<calyra_core::Vec3&>(position.write()) = at;
            }
            if (move.has_rotation) {
                const calyra_entity::LookDirection turned{handlers::rotation_from_byte(move.y_rot),
                                                          handlers::pitch_from_byte(move.x_rot)};
                if (look.get() != turned) look.write() = turned;
            }
            calyra_entity::Physics& ph = physics.write();
            ph.last_on_ground = ph.on_ground;
            ph.on_ground = move.on_ground;
            return {};
        });
}

}  // namespace

HandlerResult handle_move_entity_pos(World& world, Entity client,
                                     const gp::ClientboundMoveEntityPos& p) {
    return apply_move_entity_update(
        world, client,
        {true, {p.delta.xa, p.delta.ya, p.delta.za}, p.entity_id, false, 0, 0, p.on_ground});
}

HandlerResult handle_move_entity_pos_rot(World& world, Entity client,
                                         const gp::ClientboundMoveEntityPosRot& p) {
    return apply_move_entity_update(world, client,
                                    {true,
                                     {p.delta.xa, p.delta.ya, p.delta.za},
                                     p.entity_id,
                                     true,
                                     p.look_direction.y_rot,
                                     p.look_direction.x_rot,
                                     p.on_ground});
}

HandlerResult handle_move_entity_rot(World& world, Entity client,
                                     const gp::ClientboundMoveEntityRot& p) {
    return apply_move_entity_update(world, client,
                                    {false,
                                     {},
                                     p.entity_id,
                                     true,
                                     p.look_direction.y_rot,
                                     p.look_direction.x_rot,
                                     p.on_ground});
}

HandlerResult handle_teleport_entity(World& world, Entity client,
                                     const gp::ClientboundTeleportEntity& p) {
    return run_handler<Commands, Query<const EntityIdIndex&>>(
        world, [&](Commands commands, Query<const EntityIdIndex&> indexes) -> HandlerResult {
            auto index = indexes.get(client);
            if (!index) return missing_component();
            const auto e = index->entity_by_id(MinecraftEntityId{p.id});
            if (!e) {
                QLOG_WARN(kTarget, "Got teleport entity packet for unknown entity id {}",
                          eid(p.id));
                return {};
            }
            relative_updates::queue_relative_entity_update(
                commands, client, *e,
                [id = p.id, change = p.change, relative = p.relative](World& w, Entity target) {
                    auto physics = w.get_mut<calyra_entity::Physics>(target);
                    auto position = w.get_mut<calyra_entity::Position>(target);
                    auto look = w.get_mut<calyra_entity::LookDirection>(target);
                    if (!physics || !position || !look) {
                        QLOG_WARN(kTarget, "Teleported entity {} has no place to move", eid(id));
                        return;
                    }
                    const calyra_core::Vec3 before = position->get();
                    calyra_core::Vec3 at = before;
                    calyra_protocol::packets::game::LookDirection turned{look->get().y_rot,
                                                                         look->get().x_rot};
                    calyra_core::Vec3 velocity = physics->get().velocity;
                    gp::apply_position_move_rotation(relative, change, at, turned, velocity);
                    // Refused whole, so the entity never holds a value
                    // that no later move can decode from.
                    if (!finite(at) || !std::isfinite(turned.y_rot) ||
                        !std::isfinite(turned.x_rot) || !finite(velocity)) {
                        QLOG_WARN(kTarget, "Ignoring a teleport of entity {} that is not finite",
                                  eid(id));
                        return;
                    }
                    static_cast<calyra_core::Vec3&>(position->write()) = at;
                    look->write() = {turned.y_rot, turned.x_rot};
                    calyra_entity::Physics& ph = physics->write();
                    ph.velocity = velocity;
                    ph.old_position = before;
                });
            return {};
        });
}

HandlerResult handle_entity_position_sync(World& world, Entity client,
                                          const gp::ClientboundEntityPositionSync& p) {
    return with_known_entity(
        world, client, p.id, "Got entity position sync packet for unknown entity id ",
        [&](Commands&, Entity e, auto& ask, MovedBodies& bodies) -> HandlerResult {
            const calyra_entity::LookDirection turned{p.values.look_direction.y_rot,
                                                      p.values.look_direction.x_rot};
            if (!finite(p.values.pos) || !finite(turned)) {
                QLOG_WARN(kTarget, "Ignoring a position sync of entity {} that is not finite",
                          eid(p.id));
                return {};
            }
            if (!ask()) return {};
            auto body = bodies.get(e);
            if (!body) return {};
            auto [physics, position, look, local] = *body;
            physics.write().delta_base = p.values.pos;
            if (local) {
                QLOG_DEBUG(kTarget, "Ignoring entity position sync packet for local player");
                return {};
            }
            calyra_entity::Physics& ph = physics.write();
            ph.last_on_ground = ph.on_ground;
            ph.on_ground = p.on_ground;
            if (static_cast<const calyra_core::Vec3&>(position.get()) != p.values.pos)
                static_cast<calyra_core::Vec3&>(position.write()) = p.values.pos;
            if (look.get() != turned) look.write() = turned;
            return {};
        });
}

HandlerResult handle_set_entity_motion(World& world, Entity client,
                                       const gp::ClientboundSetEntityMotion& p) {
    return with_known_entity(
        world, client, p.id, "Got set entity motion packet for unknown entity id ",
        [&](Commands& commands, Entity e, auto& ask, MovedBodies&) -> HandlerResult {
            const calyra_core::Vec3 velocity = calyra_core::decode_packed_vec3(p.delta);
            if (!ask()) return {};
            // Set when the handler's commands are applied, as a knockback
            // that replaces the velocity.
            commands.entity(e).queue([velocity](World& w, Entity target) {
                if (auto physics = w.get_mut<calyra_entity::Physics>(target))
                    physics->write().velocity = velocity;
            });
            return {};
        });
}

namespace {

// Mob effects pass the client's relative-update check: a client applies
// the change to itself and to the entities only it sees, never to another
// client of the store, whose own connection reports its effects.
struct RelativeUpdateGate {
    using Params = std::tuple<Query<Mut<client::RelativeUpdateCounts>>, UpdateTargets>;
    static std::optional<bool> should_apply(Commands& commands, Entity client, Entity target,
                                            Query<Mut<client::RelativeUpdateCounts>>& books,
                                            UpdateTargets& targets) {
        auto book = books.get(client);
        if (!book) return std::nullopt;
        return relative_updates::should_apply_entity_update(commands, book->write().bookkeeping,
                                                            target, targets);
    }
};

}  // namespace

HandlerResult handle_update_mob_effect_gated(World& world, Entity client,
                                             const gp::ClientboundUpdateMobEffect& p) {
    return handle_update_mob_effect<RelativeUpdateGate>(world, client, p);
}

HandlerResult handle_remove_mob_effect_gated(World& world, Entity client,
                                             const gp::ClientboundRemoveMobEffect& p) {
    return handle_remove_mob_effect<RelativeUpdateGate>(world, client, p);
}

}  // namespace calyra_client::plugins::packet::game

namespace calyra_client::plugins::packet {

namespace {
constexpr std::uint32_t kGameEventId = 38;
constexpr int kChangeGameMode = 3;
constexpr std::uint32_t kLevelChunkId = 45;
}  // namespace

void process_game_packet(World& world, Entity client,
                         const game_packets::GameClientboundPacket& packet) {
    using P = game_packets::GameClientboundPacket;
    using namespace game;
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
        on<P, &handle_block_update>(),
        on<P, &handle_chunk_batch_finished>(),
        on<P, &handle_chunk_batch_start>(),
        on<P, &game::handle_cookie_request>(),
        on<P, &handle_disconnect>(),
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
        on<P, &game::handle_store_cookie>(),
        on<P, &handle_system_chat>(),
        on<P, &handle_teleport_entity>(),
        on<P, &handle_entity_position_sync>(),
        on<P, &handle_set_entity_data>(),
        on<P, &handle_set_entity_motion>(),
    });
    const auto id = packet.id();
    const auto& row = dispatch::game_rows()[id];
    Handler<P> handler = kHandlers[id];
    if (id == kGameEventId) {
        // Only a change of game mode reaches the handler.
        const auto* event = packet.get_if<game_packets::ClientboundGameEvent>();
        if (static_cast<int>(event->event) != kChangeGameMode) handler = nullptr;
    }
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
