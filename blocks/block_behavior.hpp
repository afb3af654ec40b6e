#pragma once
// A block kind's constant behaviour record, for the movement physics, block
// breaking and the pathfinder.

#include <optional>

namespace blocks {

struct BlockBehavior {
    float friction = 0.6f;
    float jump_factor = 1.0f;
    // Exactly -1 for a block that cannot be broken.
    float destroy_time = 0.0f;
    float explosion_resistance = 0.0f;
    // When present, overrides the solidity that the collision shape implies.
    std::optional<bool> force_solid;
    bool requires_correct_tool_for_drops = false;

    friend constexpr bool operator==(const BlockBehavior&, const BlockBehavior&) = default;
};

}  // namespace blocks
