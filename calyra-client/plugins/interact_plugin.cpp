// The interaction plugin, with its schedules and orderings; the mining and
// inventory plugins have files of their own.

#include "calyra-client/plugins/attack.hpp"
#include "calyra-client/plugins/interact.hpp"
#include "calyra-client/plugins/inventory.hpp"
#include "calyra-client/plugins/mining.hpp"
#include "calyra-client/plugins/movement.hpp"
#include "calyra-client/plugins/respawn.hpp"
#include "calyra-entity/plugin.hpp"
#include "calyra-physics/plugin.hpp"

namespace calyra_client::plugins {

using platform::ecs::chain;
using platform::ecs::sys;

// The frame work and the tick work are registered apart: the chain runs in Update, the queued item
// use in GameTick.
void interact::InteractPlugin::build(platform::ecs::App& app) {
    app.add_message<StartUseItemEvent>();
    // The chain keeps its three systems in this order, after inventory, movement, respawn and
    // attack handling. The hit result comes last and also waits for the clamped look direction and
    // the updated bounding boxes, since picking from older values would give a target the player
    // no longer faces.
    app.add_systems(
        platform::ecs::Update,
        chain(sys<&update_attributes_for_gamemode>, sys<&handle_start_use_item_event>,
              sys<&pick::update_hit_result_component>
                  .after(sys<&calyra_entity::plugin::clamp_look_direction>)
                  .after(sys<&calyra_physics::collision::entity_collisions::update_last_bounding_box>))
            .after(inventory::InventorySystems{})
            .after(movement::MoveEventsSystems{})
            .after(sys<&respawn::perform_respawn>)
            .after(sys<&attack::handle_attack_event>));
    // Ordered before physics so that a queued use is handled ahead of that tick's movement.
    app.add_systems(calyra_entity::GameTick,
                    sys<&handle_start_use_item_queued>.before(calyra_physics::PhysicsSystems{}));
    app.add_observer(sys<&handle_entity_interact>);
    app.add_observer(sys<&handle_swing_arm_trigger>);
}

}  // namespace calyra_client::plugins
