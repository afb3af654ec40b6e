#pragma once
// The client's entities as its owner sees them (entities/view.hpp), and the
// conversion of a packet's entity data into the entity model's form.

#include "calyra-client/entities/view.hpp"
#include "calyra-core/position.hpp"
#include "calyra-entity/data/entity_data.hpp"
#include "calyra-protocol/packets/game/entity.hpp"
#include "platform/ecs/ecs.hpp"
#include "registries/generated/entity_kinds.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include <tl/expected.hpp>

namespace calyra_entity {
struct EntityBundle;
}

namespace calyra_client::entities {

// Why a packet's entity data could not be carried over: the write of its
// wire form, or the read back.
struct EntityDataCarryError {
    std::variant<calyra_buf::WriteError, calyra_buf::BufReadError> cause;
    std::string display() const;
};

// The entity data of a packet in the form the entity model applies; both
// follow the same wire form, so the items are carried over through it.
tl::expected<std::vector<calyra_entity::data::EntityDataItem>, EntityDataCarryError>
entity_data_items(std::span<const calyra_protocol::packets::game::EntityDataItem> items);

// Queues the entity model's components for an entity the client places (its
// own on joining a world, or one the server spawns). Inserting the bundle's
// many components is compiled here once for every handler that places one.
void insert_entity_physics(platform::ecs::EntityCommands& entity,
                           calyra_entity::EntityBundle bundle);
// Queues the removal of those components, compiled here once likewise.
void remove_entity_physics(platform::ecs::EntityCommands& entity);

}  // namespace calyra_client::entities
