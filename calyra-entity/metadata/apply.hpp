#pragma once
// Entity data from the server as components: each item's index names a
// component of the class in the entity's chain that owns it, and the value
// must have the kind that index expects. Newly added entities first get
// every component of their kind with its default and their class markers.

#include "calyra-entity/data/entity_data.hpp"
#include "platform/ecs/commands.hpp"
#include "registries/generated/entity_kinds.hpp"

#include <tl/expected.hpp>

#include <string>
#include <variant>
#include <vector>

namespace calyra_entity::metadata {

namespace apply_error {
struct WrongType {
    data::EntityDataValue value;
};
}  // namespace apply_error

struct ApplyMetadataError {
    std::variant<apply_error::WrongType> value;

    // "Wrong type (Float(1.0))".
    std::string display() const;
};

using ApplyResult = tl::expected<void, ApplyMetadataError>;

// Queues the inserts of the items in order; the first value of the wrong
// kind stops the list and is returned, the inserts before it stay queued.
// Indices above the kind's highest are ignored.
[[nodiscard]] ApplyResult apply_metadata(platform::ecs::EntityCommands& entity,
                                         registries::EntityKind kind,
                                         std::vector<data::EntityDataItem> items);

// Queues the inserts of the kind's markers and metadata components with their
// defaults, replacing any the entity has.
platform::ecs::EntityCommands& apply_default_metadata(platform::ecs::EntityCommands& entity,
                                                      registries::EntityKind kind);

}  // namespace calyra_entity::metadata
