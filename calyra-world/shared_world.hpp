#pragma once
// What a shared world holds. Apart from calyra-world/world.hpp because the
// registry holder is costly to include: only the files that open a world's
// lock need it.

#include "calyra-core/registry_holder_maps.hpp"
#include "calyra-world/world.hpp"

#include <memory>
#include <unordered_map>

namespace calyra_world {

struct SharedWorld {
    calyra_core::RegistryHolder registry_holder;
    std::unique_ptr<ChunkStore> chunk_store;
    std::unordered_map<ChunkPos, EntitySet, ChunkPosHash> entities_by_chunk;
    std::unordered_map<calyra_core::MinecraftEntityId, platform::ecs::Entity, MinecraftEntityIdHash>
        entity_by_id;
};

}  // namespace calyra_world
