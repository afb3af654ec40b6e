#pragma once
// Relative entity updates in a world that several clients share: every
// client in range receives the same move, so only the client whose count of
// applied updates matches the entity's own count applies it.

#include "calyra-core/position.hpp"
#include "calyra-entity/components.hpp"
#include "platform/ecs/ecs.hpp"

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <utility>

namespace calyra_client::relative_updates {

// A partial world's bookkeeping of the relative updates its client applied.
struct EntityBookkeeping {
    std::optional<platform::ecs::Entity> owner;
    std::unordered_map<std::int32_t, std::uint32_t> applied_updates;
};

// The number of relative updates applied to an entity that is no client's
// own; the clients' counts are compared against it.
struct UpdatesReceived {
    std::uint32_t value = 0;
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

// What the question reads of the target, in a handler's own parameters.
using UpdateTargets =
    platform::ecs::Query<platform::ecs::Opt<const calyra_core::MinecraftEntityId&>,
                         platform::ecs::Opt<const UpdatesReceived&>,
                         platform::ecs::Has<calyra_entity::LocalEntity>>;

// The direct form: asks the question and queues the entity's new count on
// the handler's commands.
bool should_apply_entity_update(platform::ecs::Commands& commands, EntityBookkeeping& bookkeeping,
                                platform::ecs::Entity target, UpdateTargets& targets);

// The client's bookkeeping; none when the client has left the play stage.
EntityBookkeeping* client_bookkeeping(platform::ecs::World& world, platform::ecs::Entity client);

// The deferred form, when the queued commands reach it: asks the question
// for `client` and stores the entity's new count at once.
bool should_apply_deferred(platform::ecs::World& world, platform::ecs::Entity client,
                           platform::ecs::Entity target);

// Queues an update of `target` that runs, with the world and the entity,
// only if the relative-update question says yes when the commands are
// applied; a target gone by then fails the command and the update is
// released unrun.
template <class F>
void queue_relative_entity_update(platform::ecs::Commands& commands, platform::ecs::Entity client,
                                  platform::ecs::Entity target, F update) {
    commands.entity(target).queue(
        [client, f = std::move(update)](platform::ecs::World& w, platform::ecs::Entity e) mutable {
            if (should_apply_deferred(w, client, e)) f(w, e);
        });
}

// The client's counts of the relative updates (moves, entity data, effects)
// it applied to each entity of its world; a world join starts them afresh.
struct RelativeUpdateCounts {
    EntityBookkeeping bookkeeping;
};

}  // namespace calyra_client::relative_updates
