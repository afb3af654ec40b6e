#pragma once
// Moving an entity's box through the world by one tick's movement: block and
// entity collision, step-up, the sneaking edge back-off, the collision flags
// and the fall distance.

#include "calyra-entity/components.hpp"
#include "calyra-physics/client_movement.hpp"
#include "calyra-physics/collision/block_source.hpp"
#include "calyra-physics/collision/entity_collisions.hpp"
#include "calyra-physics/components.hpp"
#include "calyra-physics/quenk.hpp"

#include <cstdint>
#include <optional>
#include <span>

namespace calyra_physics::collision {

using calyra_entity::Physics;
using entity_collisions::EntitiesByChunk;
using entity_collisions::EntityBoxes;
using platform::ecs::Entity;

// The world as one entity's step sees it, under the world's read lock.
struct WorldView {
    const BlockSource& blocks;
    // The world's entities by column; null reads as empty.
    const EntitiesByChunk* entities = nullptr;
    std::int32_t min_y = 0;
};

// Everything one entity's movement steps use in a tick; travel fills it.
struct MoveContext {
    Vec3* position = nullptr;
    const client_movement::ClientMovementState* movement_state = nullptr;
    const PlayerAbilities* abilities = nullptr;
    float y_rot = 0;
    float x_rot = 0;
    double effective_gravity = 0.08;
    const quenk::ExtraAttributes* extra_attributes = nullptr;
    const calyra_entity::ActiveEffects* effects = nullptr;
    Entity entity;
    const WorldView* world = nullptr;
    Physics* physics = nullptr;
    const EntityBoxes* boxes = nullptr;
    const calyra_entity::Attributes* attributes = nullptr;
    float speed = 0;
    std::optional<calyra_entity::data::Pose> pose;
    bool sprinting = false;
    bool on_climbable = false;
    bool jumping = false;
    bool spectator = false;
};

void move_entity(MoveContext& ctx, Vec3 movement);

// The part of the movement that the box can make among the entity shapes and
// the blocks around it.
Vec3 collide_movement(const Vec3& movement, const Aabb& box, const BlockSource& world,
                      std::span<const CollisionShape> entity_shapes);

bool no_collision(const WorldView& world, Entity self, const EntityBoxes& boxes, const Aabb& box);

// The box grown towards the movement on each axis.
Aabb expand_towards(const Aabb& box, const Vec3& movement);
Aabb move_box(const Aabb& box, const Vec3& by);

// The shared table's sine and cosine of an angle in radians.
float table_sin(float radians);
float table_cos(float radians);

}  // namespace calyra_physics::collision
