#pragma once
// A push the server gives the local player (an explosion's), applied to its
// velocity by the movement systems.

#include "calyra-core/position.hpp"
#include "platform/ecs/entity.hpp"

#include <cstdint>

namespace calyra_client::plugins::movement {

enum class KnockbackKind : std::uint8_t {
    // Replace the velocity by the vector.
    Set = 0,
    // Add the vector to the velocity.
    Add = 1,
};

struct KnockbackEvent {
    platform::ecs::Entity entity;
    KnockbackKind kind = KnockbackKind::Add;
    calyra_core::Vec3 knockback;
};

}  // namespace calyra_client::plugins::movement
