#pragma once
// The class markers and values that the metadata components and the systems
// both name, kept apart from the world types.

#include "calyra-entity/data/finite.hpp"
#include "calyra-entity/data/pose.hpp"

namespace calyra_entity {

namespace metadata {
struct AbstractLiving {};
struct Player {};
// Boats, rafts and shulkers: the entities that others collide with.
struct AbstractBoat {};
struct Shulker {};
struct Health {
    float value = 0;
};
struct Sprinting {
    bool value = false;
};
// Elytra flight.
struct FallFlying {
    bool value = false;
};
}  // namespace metadata

using data::finite_or_zero;

}  // namespace calyra_entity
