/*
 * Registers the movement messages, systems and observer, and fixes their order. Messages are
 * handled on Update and the remaining systems run on GameTick, with ClientMovementState carrying
 * the wishes from one schedule to the other.
 */
#include "calyra-client/plugins/movement.hpp"
#include "calyra-entity/plugin.hpp"
#include "calyra-physics/plugin.hpp"

namespace calyra_client::plugins::movement {

void MovementPlugin::build(platform::ecs::App& app) {
    using platform::ecs::chain;
    using platform::ecs::sys;
    namespace physics = calyra_physics;
    namespace entity_plugin = calyra_entity::plugin;
    app.add_message<StartWalkEvent>();
    app.add_message<StartSprintEvent>();
    app.add_systems(
        platform::ecs::Update,
        chain(sys<&handle_sprint>, sys<&handle_walk>)
            .in_set(MoveEventsSystems{})
            .after(sys<&entity_plugin::update_bounding_box>)
            .after(sys<&physics::collision::entity_collisions::update_last_bounding_box>));
    // The controls come before physics so that this tick's travel uses this tick's impulse. The
    // sprint report waits for travel, and send_position is chained behind it, so the server hears
    // of the place the player has reached, not the one it left.
    app.add_systems(
        calyra_entity::GameTick,
        chain(chain(sys<&tick_controls>, sys<&local_player_ai_step>,
                    sys<&process_fall_flying_activation>)
                  .in_set(physics::PhysicsSystems{})
                  .before(sys<&physics::ai_step>)
                  .before(sys<&physics::fluids::update_in_water_state_and_do_fluid_pushing>),
              sys<&send_player_input_packet>,
              sys<&update_pose>.before(entity_plugin::EntityGeometryUpdateSystems{}),
              sys<&send_sprinting_if_needed>
                  .after(sys<&entity_plugin::update_in_loaded_chunk>)
                  .after(sys<&physics::travel::travel>)
                  .after(entity_plugin::EntityGeometryUpdateSystems{}),
              sys<&send_position>));
    // Runs when the event is triggered, not at a fixed place in the tick.
    app.add_observer(sys<&handle_knockback>);
}

}  // namespace calyra_client::plugins::movement
