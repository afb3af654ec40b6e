/*
 * Keeps the lookup tables for entities up to date: the two maps of an EntityIdIndex, the chunk
 * index of a world and the shared EntityUuidIndex. An EntityIdIndex holds one map from id to
 * entity and one back, and its removals work on both. Two chained systems run in Update: one moves
 * entities whose position has crossed into another chunk, the other enters entities that have just
 * received an EntityChunkPos. A third system, in PostUpdate, takes entities out of the indexes and
 * despawns them when their world is gone or no client loads them.
 */
#include "calyra-entity/plugin.hpp"

#include "calyra-core/position.hpp"
#include "calyra-entity/world_access.hpp"
#include "platform/log/log.hpp"

#include <fmt/format.h>

namespace calyra_entity::plugin::indexing {

namespace {

constexpr std::string_view kLogTarget = "calyra_entity::plugin::indexing";

std::string eid(MinecraftEntityId id) {
    return calyra_core::minecraft_entity_id_debug(id);
}

// Tries each EntityIdIndex the query yields, without checking first which of them know the entity.
// A miss returns nullopt and leaves that index as it was, so the result can be dropped.
void forget_everywhere(Query<Mut<EntityIdIndex>>& id_indexes, Entity e) {
    for (Mut<EntityIdIndex> index : id_indexes) (void)index->remove_by_ecs_entity(e);
}

}  // namespace

std::optional<Entity> EntityIdIndex::entity_by_id(MinecraftEntityId id) const {
    const auto it = entity_for_id.find(id);
    if (it == entity_for_id.end()) return std::nullopt;
    return it->second;
}

std::optional<MinecraftEntityId> EntityIdIndex::id_by_entity(Entity entity) const {
    const auto it = id_for_entity.find(entity);
    if (it == id_for_entity.end()) return std::nullopt;
    return it->second;
}

std::optional<Entity> EntityIdIndex::remove(MinecraftEntityId id) {
    const auto it = entity_for_id.find(id);
    if (it == entity_for_id.end()) {
        QLOG_TRACE(
            kLogTarget,
            "Failed to remove {} from a client's EntityIdIndex (using EntityIdIndex::remove)",
            eid(id));
        return std::nullopt;
    }
    // The entity is copied before the erase, because erasing invalidates the iterator and the
    // entity is still needed as the key into the reverse map.
    const Entity entity = it->second;
    entity_for_id.erase(it);
    QLOG_TRACE(kLogTarget,
               "Removed {} -> {} from a client's EntityIdIndex (using EntityIdIndex::remove)",
               eid(id), entity);
    id_for_entity.erase(entity);
    return entity;
}

std::optional<MinecraftEntityId> EntityIdIndex::remove_by_ecs_entity(Entity entity) {
    const auto it = id_for_entity.find(entity);
    if (it == id_for_entity.end()) {
        QLOG_TRACE(kLogTarget,
                   "Failed to remove {} from a client's EntityIdIndex (using "
                   "EntityIdIndex::remove_by_ecs_entity). This may be expected behavior.",
                   entity);
        return std::nullopt;
    }
    const MinecraftEntityId id = it->second;
    id_for_entity.erase(it);
    QLOG_TRACE(kLogTarget,
               "Removed {} -> {} from a client's EntityIdIndex (using "
               "EntityIdIndex::remove_by_ecs_entity).",
               eid(id), entity);
    // The id may name another entity by now: inserting 7 -> A and then 7 -> B leaves A -> 7 in the
    // reverse map while 7 names B. Removing A must not take B's entry along, so the forward entry
    // goes only if it still names this entity.
    if (const auto named = entity_for_id.find(id);
        named != entity_for_id.end() && named->second == entity)
        entity_for_id.erase(named);
    return id;
}

// The newest pairing wins: a known id or entity is overwritten, not rejected. The earlier
// partner's entry in the other map stays, which is why remove_by_ecs_entity compares before it
// erases.
void entity_id_index_insert(EntityIdIndex& index, MinecraftEntityId id, Entity entity) {
    index.entity_for_id.insert_or_assign(id, entity);
    index.id_for_entity.insert_or_assign(entity, id);
    QLOG_TRACE(kLogTarget, "Inserted {} -> {} into a client's EntityIdIndex", eid(id), entity);
}

void update_entity_chunk_positions(
    Query<Entity, const Position&, const WorldName&, Mut<EntityChunkPos>, Changed<Position>> q,
    Res<Worlds> worlds) {
    for (auto [entity, position, world_name, chunk_pos] : q) {
        const ChunkPos n = chunk_of_position(position);
        // The old chunk has to be read before the component is overwritten, since the index move
        // below needs both.
        const ChunkPos o = chunk_pos.get();
        // A step within one chunk ends here, with neither the component nor the index written.
        // With Minecraft's 16-block chunks, x going from 3 to 12 stays in chunk 0, while 15 to 17
        // leads to chunk 1.
        if (n == o) continue;
        *chunk_pos = EntityChunkPos{n};
        const auto world_ref = calyra_world::worlds_get(*worlds, world_name);
        auto* world = world_ref.get();
        // The component is already updated at this point, so an entity whose world is not found
        // still has its current chunk and only the index move is skipped.
        if (!world) continue;
        world_access::move_in_chunk_index(*world, entity, o, n);
        QLOG_TRACE(kLogTarget, "Entity {} moved from {} to {}", entity,
                   calyra_world::chunk_pos_debug(o), calyra_world::chunk_pos_debug(n));
    }
}

void insert_entity_chunk_position(
    Query<Entity, const Position&, const WorldName&, Added<EntityChunkPos>> q, Res<Worlds> worlds) {
    // The filter waits for EntityChunkPos to be added, but the chunk is worked out from Position,
    // so the entry does not depend on the value the component was added with.
    for (auto [entity, position, world_name] : q) {
        const auto world_ref = calyra_world::worlds_get(*worlds, world_name);
        auto* world = world_ref.get();
        if (!world) continue;
        world_access::insert_in_chunk_index(*world, entity, chunk_of_position(position));
    }
}

// Looks only at entities whose LoadedBy changed. Those with LocalEntity are filtered out, so an
// empty client set does not despawn them here.
void remove_despawned_entities_from_indexes(
    Query<Entity, const EntityUuid&, const MinecraftEntityId&, const Position&, const WorldName&,
          const LoadedBy&, Without<LocalEntity>, Changed<LoadedBy>>
        q,
    ResMut<EntityUuidIndex> uuids, Res<Worlds> worlds, Query<Mut<EntityIdIndex>> id_indexes,
    Commands commands) {
    for (auto [entity, uuid, id, position, world_name, loaded_by] : q) {
        const auto world_ref = calyra_world::worlds_get(*worlds, world_name);
        auto* world = world_ref.get();
        // This check comes before the one on clients: an entity whose world is gone is despawned
        // even if LoadedBy still lists some.
        if (!world) {
            QLOG_DEBUG(kLogTarget,
                       "Despawned entity {} because it's in a world that isn't loaded anymore",
                       entity);
            world_access::remove_uuid(*uuids, uuid.uuid, entity);
            // The chunk and world indexes went with the world; the clients'
            // id indexes did not.
            forget_everywhere(id_indexes, entity);
            commands.entity(entity).despawn();
            continue;
        }
        if (!loaded_by.clients.empty()) continue;
        // The indexes are cleared first, with keys taken from the entity's own components, and the
        // despawn comes last.
        world_access::remove_despawned(*world, *uuids, entity, uuid.uuid, id,
                                       chunk_of_position(position));
        forget_everywhere(id_indexes, entity);
        commands.entity(entity).despawn();
        QLOG_DEBUG(kLogTarget, "Despawned entity {} because it was not loaded by anything.",
                   entity);
    }
}

}  // namespace calyra_entity::plugin::indexing

namespace calyra_entity::plugin::detail {

void add_index_systems(platform::ecs::App& app) {
    using platform::ecs::chain;
    using platform::ecs::sys;
    app.add_systems(
        platform::ecs::PostUpdate,
        sys<&indexing::remove_despawned_entities_from_indexes>.in_set(EntityIndexSystems::Deindex));
    // The chain runs the moves before the inserts, so an entity matched by both in one pass ends
    // up entered under the chunk of its current position.
    app.add_systems(platform::ecs::Update, chain(sys<&indexing::update_entity_chunk_positions>,
                                                 sys<&indexing::insert_entity_chunk_position>)
                                               .in_set(EntityIndexSystems::Index));
}

}  // namespace calyra_entity::plugin::detail
