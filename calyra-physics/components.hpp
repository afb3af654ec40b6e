#pragma once
// The entity components that movement physics reads besides those every
// entity receives on spawn: the local player's state flags, its abilities,
// and the markers that the physics chain filters on.

#include "platform/ecs/schedule.hpp"

namespace calyra_physics {

// The game-tick schedule: physics owns it, and the network loop runs it once
// per game tick. A label compares by name, so this is the same schedule as
// the one that the entity library's systems join.
inline constexpr platform::ecs::ScheduleLabel GameTick{"GameTick"};

struct Sprinting {
    bool value = false;
};
// Elytra flight.
struct FallFlying {
    bool value = false;
};
struct PlayerAbilities {
    bool invulnerable = false;
    bool flying = false;
    bool can_fly = false;
    bool instant_break = false;
    float flying_speed = 0.05f;
    float walking_speed = 0.1f;
    friend bool operator==(const PlayerAbilities&, const PlayerAbilities&) = default;
};
// The client has loaded into the world; the movement systems wait for it.
struct HasClientLoaded {};
// Entities that others collide with.
struct AbstractBoat {};
struct Shulker {};

}  // namespace calyra_physics
