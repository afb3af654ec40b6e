/*
 * Reads and updates a shared world on behalf of the entity systems, taking its lock inside each
 * call that needs it. Queries hold the read lock for one lookup and return plain values. Updates
 * keep the chunk index in step with entity moves, and a despawn clears the chunk, UUID and id
 * indexes in turn. When an index disagrees with the entity's position, the code repairs it and
 * logs what it found. Callers must not already hold the same world's lock.
 */
#include "calyra-entity/world_access.hpp"

#include "calyra-world/shared_world.hpp"
#include "platform/log/log.hpp"

#include <fmt/format.h>

namespace calyra_entity::plugin::world_access {

namespace {

// Messages go out under the indexing target, not under this namespace; log filters and the plugin
// tests match on it.
constexpr std::string_view kLogTarget = "calyra_entity::plugin::indexing";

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
    // Only the inner sets change, not the map, so the loop's iterator stays valid. Erasing emptied
    // keys here would need a different loop.
    for (auto& [pos, set] : world.entities_by_chunk)
        if (set.erase(entity)) found.push_back(pos);
    return found;
}

void remove_from_chunk_index(calyra_world::SharedWorld& world, Entity e, ChunkPos c) {
    auto& by_chunk = world.entities_by_chunk;
    const auto it = by_chunk.find(c);
    const bool chunk_found = it != by_chunk.end();
    // The normal case: the entity is where its position says. The key goes with its last entity,
    // so despawns do not leave empty sets behind on this path.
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

}  // namespace

void remove_uuid(EntityUuidIndex& uuids, const calyra_buf::Uuid& uuid, Entity e) {
    const auto it = uuids.entity_by_uuid.find(uuid);
    if (it == uuids.entity_by_uuid.end()) {
        QLOG_WARN(kLogTarget, "Tried to remove entity {} from the uuid index but it was not there.",
                  e);
        return;
    }
    if (it->second == e) uuids.entity_by_uuid.erase(it);
}

bool on_climbable(const SharedWorldLock& world, calyra_core::BlockPos feet) {
    // The temporary read guard lives until the end of the full expression, so the store stays
    // locked throughout the call.
    return on_climbable_at(*world.read()->chunk_store, feet);
}

blocks::FluidKind fluid_on_eyes(const SharedWorldLock& world, const Vec3& position,
                                float eye_height) {
    return fluid_on_eyes_at(*world.read()->chunk_store, position, eye_height);
}

bool chunk_loaded(const SharedWorldLock& world, ChunkPos pos) {
    // Returns a yes or no and not the chunk pointer, which would outlive the lock.
    return world.read()->chunk_store->chunk_at(pos) != nullptr;
}

void move_in_chunk_index(SharedWorldLock& world_lock, Entity entity, ChunkPos from, ChunkPos to) {
    // One write lock covers both steps, so no reader sees the entity in neither chunk or in both.
    auto world = world_lock.write();
    // Uses find because indexing with brackets would create an empty set for a chunk that has
    // none. If the set becomes empty by the erase, it stays.
    if (const auto it = world->entities_by_chunk.find(from); it != world->entities_by_chunk.end())
        it->second.erase(entity);
    world->entities_by_chunk[to].insert(entity);
}

void insert_in_chunk_index(SharedWorldLock& world, Entity entity, ChunkPos pos) {
    world.write()->entities_by_chunk[pos].insert(entity);
}

void remove_despawned(SharedWorldLock& world_lock, EntityUuidIndex& uuids, Entity entity,
                      const calyra_buf::Uuid& uuid, MinecraftEntityId id, ChunkPos pos) {
    // Held across all three removals, so other users of the world cannot see it half removed.
    auto world = world_lock.write();
    remove_from_chunk_index(*world, entity, pos);
    remove_uuid(uuids, uuid, entity);
    if (const auto named = world->entity_by_id.find(id); named != world->entity_by_id.end()) {
        // An id may already name a newer entity, and that entry must survive the older one's
        // despawn.
        if (named->second == entity) world->entity_by_id.erase(named);
    } else
        QLOG_DEBUG(kLogTarget,
                   "Tried to remove entity {} from the per-world entity id index but it was "
                   "not there. "
                   "This may be expected if you're in a shared world.",
                   entity);
}

}  // namespace calyra_entity::plugin::world_access
