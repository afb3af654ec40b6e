#pragma once
// What the entity systems do inside a world's lock. Compiled apart from the
// systems so that their files, which already pay for registering systems, do
// not also include the shared world and its registries.

#include "calyra-entity/plugin.hpp"

namespace calyra_entity::plugin::world_access {

using indexing::EntityUuidIndex;

// The systems hold a world by raw pointer: an operator applied to its
// shared_ptr would look for overloads inside the world's type, which needs
// its definition.
using SharedWorldLock = calyra_world::Locked<calyra_world::SharedWorld>;

// Under the world's read lock.
bool on_climbable(const SharedWorldLock& world, calyra_core::BlockPos feet);
blocks::FluidKind fluid_on_eyes(const SharedWorldLock& world, const Vec3& position,
                                float eye_height);
bool chunk_loaded(const SharedWorldLock& world, ChunkPos pos);

// Under the world's write lock: moves the entity's entry in the chunk index
// (from is left alone when it holds no set) and adds one.
void move_in_chunk_index(SharedWorldLock& world, Entity entity, ChunkPos from, ChunkPos to);
void insert_in_chunk_index(SharedWorldLock& world, Entity entity, ChunkPos pos);

// Takes a despawned entity out of the world's chunk index, the UUID index and
// the world's id index, in that order, under the world's write lock.
void remove_despawned(SharedWorldLock& world, EntityUuidIndex& uuids, Entity entity,
                      const calyra_buf::Uuid& uuid, MinecraftEntityId id, ChunkPos pos);

// A UUID given to a newer entity before this one was despawned (a player
// respawned under a new id in the same pass) stays with the newer one.
void remove_uuid(EntityUuidIndex& uuids, const calyra_buf::Uuid& uuid, Entity e);

}  // namespace calyra_entity::plugin::world_access
