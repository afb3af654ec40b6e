#pragma once
// The width, height and eye height of every entity kind.

#include "registries/generated/entity_kinds.hpp"

#include <cstdint>

namespace calyra_entity {

struct EntityDimensions {
    // Along x and z; the box reaches width / 2 to each side of the position.
    float width = 0;
    // Upwards from the feet.
    float height = 0;
    float eye_height = 0;
    // 1 only for the sleeping dimensions.
    std::uint32_t fixed = 0;
    friend bool operator==(const EntityDimensions&, const EntityDimensions&) = default;
};

EntityDimensions entity_dimensions_for_kind(registries::EntityKind kind);

}  // namespace calyra_entity
