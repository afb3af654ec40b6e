#pragma once
// An entity's movement state, written by the physics step, the collision
// step and the position handlers.

#include "calyra-core/position.hpp"
#include "calyra-core/shape.hpp"

#include <cstdint>

namespace calyra_entity {

using calyra_core::Aabb;
using calyra_core::Vec3;

struct Physics {
    // The box in world coordinates.
    Aabb bounding_box;
    // Blocks per tick.
    Vec3 velocity;
    // Where the current game tick's movement began.
    Vec3 old_position;
    // The last absolute position the server sent; relative moves (in
    // 1/4096 block) are decoded against it.
    Vec3 delta_base;
    double water_height = 0;
    double lava_height = 0;
    // Since the entity last stood on something.
    double fall_distance = 0;
    float strafe_input = 0;
    float vertical_input = 0;
    float forward_input = 0;
    // Ticks until the next ground jump may start.
    std::uint32_t no_jump_delay = 0;
    // Touching water resets it to 0.
    std::int32_t cleared_in_water = 0;
    bool on_ground = false;
    bool last_on_ground = false;
    bool has_impulse = false;
    bool horizontal_collision = false;
    bool minor_horizontal_collision = false;
    bool vertical_collision = false;
    bool in_water = false;
    friend bool operator==(const Physics&, const Physics&) = default;
};

}  // namespace calyra_entity
