// The plugins of interaction, mining and inventory, with their schedules and
// orderings.

#include "calyra-client/gameplay/attack.hpp"
#include "calyra-client/gameplay/equipment.hpp"
#include "calyra-client/gameplay/interact.hpp"
#include "calyra-client/gameplay/inventory.hpp"
#include "calyra-client/gameplay/mining.hpp"
#include "calyra-client/gameplay/movement.hpp"
#include "calyra-client/gameplay/respawn.hpp"
#include "calyra-entity/plugin.hpp"
#include "calyra-physics/plugin.hpp"

namespace calyra_client::plugins {

using platform::ecs::chain;
using platform::ecs::sys;

// Splits item use over two schedules: the Update chain turns the event into queued work, and the
// tick system sends it. Entity interactions and arm swings go through observers instead.
void interact::InteractPlugin::build(platform::ecs::App& app) {
    app.add_message<StartUseItemEvent>();
    // The game mode's reach is settled before the pick, so a change of mode shows in the hit
    // result of the same pass. The pick also waits for the clamped look direction and the updated
    // bounding boxes, since a ray cast against last pass's values could name the wrong target.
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
    // Ahead of physics, so the use packet leaves before the tick's input and movement packets.
    app.add_systems(calyra_entity::GameTick,
                    sys<&handle_start_use_item_queued>.before(calyra_physics::PhysicsSystems{}));
    app.add_observer(sys<&handle_entity_interact>);
    app.add_observer(sys<&handle_swing_arm_trigger>);
}

void mining::MiningPlugin::build(platform::ecs::App& app) {
    app.add_message<StartMiningBlockEvent>();
    app.add_message<StopMiningBlockEvent>();
    app.add_message<MineBlockProgressEvent>();
    app.add_message<AttackBlockEvent>();
    // Mining goes first among the tick's packet senders here, before the item use and before the
    // position. Within the chain the mine delay is lowered before continue_mining_block, which
    // therefore sees this tick's value.
    app.add_systems(
        calyra_entity::GameTick,
        chain(sys<&update_mining_component>, sys<&handle_auto_mine>, sys<&handle_mining_queued>,
              sys<&decrement_mine_delay>, sys<&continue_mining_block>)
            .in_set(MiningSystems{})
            .before(calyra_physics::PhysicsSystems{})
            .before(sys<&movement::send_position>)
            .before(sys<&interact::handle_start_use_item_queued>)
            .after(sys<&calyra_entity::plugin::update_fluid_on_eyes>));
    // Placed after the pick, so that a start or stop is handled with this pass's hit result
    // already in place.
    app.add_systems(
        platform::ecs::Update,
        chain(sys<&handle_start_mining_block_event>, sys<&handle_stop_mining_block_event>)
            .in_set(MiningSystems{})
            .after(inventory::InventorySystems{})
            .after(movement::MoveEventsSystems{})
            .after(sys<&interact::pick::update_hit_result_component>)
            .after(sys<&attack::handle_attack_event>));
    app.add_observer(sys<&handle_finish_mining_block_observer>);
}

void inventory::InventoryPlugin::build(platform::ecs::App& app) {
    app.add_systems(calyra_entity::GameTick,
                    sys<&ensure_has_sent_carried_item>.after(sys<&mining::handle_mining_queued>));
    // Between the item use and ai_step, so that an equipment change is noticed before physics
    // moves the player in the same tick.
    app.add_systems(calyra_entity::GameTick,
                    sys<&equipment_effects::collect_equipment_changes>
                        .after(sys<&interact::handle_start_use_item_queued>)
                        .before(sys<&calyra_physics::ai_step>));
    app.add_observer(sys<&handle_client_side_close_container_trigger>);
    app.add_observer(sys<&handle_menu_opened_trigger>);
    app.add_observer(sys<&handle_container_close_event>);
    app.add_observer(sys<&handle_set_container_content_trigger>);
    app.add_observer(sys<&handle_container_click_event>);
    app.add_observer(sys<&handle_set_selected_hotbar_slot_event>);
    app.add_observer(sys<&equipment_effects::handle_equipment_changes>);
}

}  // namespace calyra_client::plugins
