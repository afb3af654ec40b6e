#pragma once
// Relative entity updates in a world that several clients share: every
// client in range receives the same move, so only the client whose count of
// applied updates matches the entity's own count applies it.

#include "platform/ecs/entity.hpp"

#include <cstdint>
#include <optional>
#include <unordered_map>

namespace calyra_client::relative_updates {

// A partial world's bookkeeping of the relative updates its client applied.
struct EntityBookkeeping {
    std::optional<platform::ecs::Entity> owner;
    std::unordered_map<std::int32_t, std::uint32_t> applied_updates;
};

// What the check reads of the entity an update is aimed at.
struct Target {
    platform::ecs::Entity entity;
    std::optional<std::int32_t> minecraft_id;
    // The entity's `UpdatesReceived`, when it has one.
    std::optional<std::uint32_t> updates_received;
    bool local = false;
};

struct Decision {
    bool apply = false;
    // The `UpdatesReceived` value to insert on the entity once the pass's
    // commands are applied.
    std::optional<std::uint32_t> insert_updates_received;
};

// Records the update in the bookkeeping when it may be applied.
Decision should_apply_entity_update(EntityBookkeeping& bookkeeping, const Target& target);

}  // namespace calyra_client::relative_updates
