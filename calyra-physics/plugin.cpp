/*
 * Registers the physics systems in two schedules, with the order between them fixed explicitly.
 */
#include "calyra-physics/plugin.hpp"

#include "calyra-entity/plugin.hpp"

namespace calyra_physics {

// Runs ahead of ai_step and travel in the chain, so old_position holds the position from before
// those two.
void update_old_position(
    platform::ecs::Query<platform::ecs::Mut<calyra_entity::Physics>, const calyra_entity::Position&>
        q) {
    for (auto [physics, position] : q) physics->old_position = position;
}

void PhysicsPlugin::build(platform::ecs::App& app) {
    using platform::ecs::chain;
    using platform::ecs::sys;
    // The chain runs its systems in the order listed, so fluid pushes are already in the velocity
    // when ai_step and travel start.
    app.add_systems(GameTick,
                    chain(sys<&fluids::update_in_water_state_and_do_fluid_pushing>,
                          sys<&update_old_position>, sys<&fluids::update_swimming>, sys<&ai_step>,
                          sys<&travel::travel>, sys<&apply_effects_from_blocks>)
                        .in_set(PhysicsSystems{})
                        .after(sys<&calyra_entity::plugin::update_in_loaded_chunk>));
    // Waits for update_bounding_box, so it works with the box already refreshed in this pass.
    app.add_systems(platform::ecs::Update,
                    sys<&collision::entity_collisions::update_last_bounding_box>.after(
                        sys<&calyra_entity::plugin::update_bounding_box>));
}

}  // namespace calyra_physics
