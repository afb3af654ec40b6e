#pragma once
// Movement physics in the entity-component store: the game-tick chain of the
// local player's movement and the refresh of the boxes that entity collision
// reads.

#include "calyra-physics/ai_step.hpp"
#include "calyra-physics/block_effects.hpp"
#include "calyra-physics/collision/entity_collisions.hpp"
#include "calyra-physics/components.hpp"
#include "calyra-physics/fluids/fluids.hpp"
#include "calyra-physics/travel/travel.hpp"
#include "platform/ecs/ecs.hpp"

namespace calyra_physics {

// The physics systems of the game tick, and the movement controls that run
// before them; other plugins order against it.
struct PhysicsSystems {};

void update_old_position(
    platform::ecs::Query<platform::ecs::Mut<calyra_entity::Physics>, const calyra_entity::Position&>
        q);

class PhysicsPlugin final : public platform::ecs::Plugin {
public:
    void build(platform::ecs::App& app) override;
    std::string name() const override { return "calyra_physics::PhysicsPlugin"; }
};

}  // namespace calyra_physics
