#include "calyra-entity/plugin.hpp"

#include "calyra-core/position.hpp"
#include "platform/log/log.hpp"

#include <fmt/format.h>

namespace calyra_entity::plugin::indexing {

namespace {

constexpr std::string_view kLogTarget = "calyra_entity::plugin::indexing";

std::string eid(MinecraftEntityId id) {
    return calyra_core::minecraft_entity_id_debug(id);
}

std::string chunk_set_debug(const std::vector<ChunkPos>& chunks) {
    std::string out = "{";
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        if (i) out += ", ";
        out += calyra_world::chunk_pos_debug(chunks[i]);
    }
    return out + "}";
}

// Takes the entity out of every chunk set that holds it; the sets stay.
std::vector<ChunkPos> sweep(calyra_world::SharedWorld& world, Entity entity) {
    std::vector<ChunkPos> found;
    for (auto& [pos, set] : world.entities_by_chunk)
        if (set.erase(entity)) found.push_back(pos);
    return found;
}

void remove_from_chunk_index(calyra_world::SharedWorld& world, Entity e, ChunkPos c) {
    auto& by_chunk = world.entities_by_chunk;
    const auto it = by_chunk.find(c);
    const bool chunk_found = it != by_chunk.end();
    if (chunk_found && it->second.erase(e)) {
        if (it->second.empty()) by_chunk.erase(it);
        return;
    }
    // The index disagrees with the position: look everywhere.
    const auto found = sweep(world, e);
    const std::string where = calyra_world::chunk_pos_debug(c);
    if (chunk_found && !found.empty())
        QLOG_WARN(kLogTarget,
                  "Tried to remove entity {} from chunk {} but the entity was not there. Found in "
                  "and removed from other chunk(s): {}",
                  e, where, chunk_set_debug(found));
    else if (chunk_found)
        QLOG_WARN(kLogTarget,
                  "Tried to remove entity {} from chunk {} but the entity was not there or in any "
                  "other chunks.",
                  e, where);
    else if (!found.empty())
        QLOG_WARN(
            kLogTarget,
            "Tried to remove entity {} from chunk {} but the chunk was not found. Entity found in "
            "and removed from other chunk(s): {}",
            e, where, chunk_set_debug(found));
    else
        QLOG_WARN(
            kLogTarget,
            "Tried to remove entity {} from chunk {} but the chunk was not found and the entity "
            "wasn't in any other chunks.",
            e, where);
}

// A UUID or id given to a newer entity before this one was despawned (a
// player respawned under a new id in the same pass) stays with the newer one.
void remove_uuid(EntityUuidIndex& uuids, const calyra_buf::Uuid& uuid, Entity e) {
    const auto it = uuids.entity_by_uuid.find(uuid);
    if (it == uuids.entity_by_uuid.end()) {
        QLOG_WARN(kLogTarget, "Tried to remove entity {} from the uuid index but it was not there.",
                  e);
        return;
    }
    if (it->second == e) uuids.entity_by_uuid.erase(it);
}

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
    if (const auto named = entity_for_id.find(id);
        named != entity_for_id.end() && named->second == entity)
        entity_for_id.erase(named);
    return id;
}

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
        const ChunkPos o = chunk_pos.get();
        if (n == o) continue;
        *chunk_pos = EntityChunkPos{n};
        const auto world_ref = calyra_world::worlds_get(*worlds, world_name);
        if (!world_ref) continue;
        auto world = world_ref->write();
        if (const auto it = world->entities_by_chunk.find(o); it != world->entities_by_chunk.end())
            it->second.erase(entity);
        world->entities_by_chunk[n].insert(entity);
        QLOG_TRACE(kLogTarget, "Entity {} moved from {} to {}", entity,
                   calyra_world::chunk_pos_debug(o), calyra_world::chunk_pos_debug(n));
    }
}

void insert_entity_chunk_position(
    Query<Entity, const Position&, const WorldName&, Added<EntityChunkPos>> q, Res<Worlds> worlds) {
    for (auto [entity, position, world_name] : q) {
        const auto world_ref = calyra_world::worlds_get(*worlds, world_name);
        if (!world_ref) continue;
        world_ref->write()->entities_by_chunk[chunk_of_position(position)].insert(entity);
    }
}

void remove_despawned_entities_from_indexes(
    Query<Entity, const EntityUuid&, const MinecraftEntityId&, const Position&, const WorldName&,
          const LoadedBy&, Without<LocalEntity>, Changed<LoadedBy>>
        q,
    ResMut<EntityUuidIndex> uuids, Res<Worlds> worlds, Query<Mut<EntityIdIndex>> id_indexes,
    Commands commands) {
    for (auto [entity, uuid, id, position, world_name, loaded_by] : q) {
        const auto world_ref = calyra_world::worlds_get(*worlds, world_name);
        if (!world_ref) {
            QLOG_DEBUG(kLogTarget,
                       "Despawned entity {} because it's in a world that isn't loaded anymore",
                       entity);
            remove_uuid(*uuids, uuid.uuid, entity);
            // The chunk and world indexes went with the world; the clients'
            // id indexes did not.
            forget_everywhere(id_indexes, entity);
            commands.entity(entity).despawn();
            continue;
        }
        auto world = world_ref->write();
        if (!loaded_by.clients.empty()) continue;
        remove_from_chunk_index(*world, entity, chunk_of_position(position));
        remove_uuid(*uuids, uuid.uuid, entity);
        if (const auto named = world->entity_by_id.find(id); named != world->entity_by_id.end()) {
            if (named->second == entity) world->entity_by_id.erase(named);
        } else
            QLOG_DEBUG(kLogTarget,
                       "Tried to remove entity {} from the per-world entity id index but it was "
                       "not there. "
                       "This may be expected if you're in a shared world.",
                       entity);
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
    app.add_systems(platform::ecs::Update, chain(sys<&indexing::update_entity_chunk_positions>,
                                                 sys<&indexing::insert_entity_chunk_position>)
                                               .in_set(EntityIndexSystems::Index));
}

}  // namespace calyra_entity::plugin::detail
