// The mining plugin, with its schedules and orderings.

#include "calyra-client/plugins/attack.hpp"
#include "calyra-client/plugins/interact.hpp"
#include "calyra-client/plugins/inventory.hpp"
#include "calyra-client/plugins/mining.hpp"
#include "calyra-client/plugins/movement.hpp"
#include "calyra-entity/plugin.hpp"
#include "calyra-physics/plugin.hpp"

namespace calyra_client::plugins {

using platform::ecs::chain;
using platform::ecs::sys;

void mining::MiningPlugin::build(platform::ecs::App& app) {
    app.add_message<StartMiningBlockEvent>();
    app.add_message<StopMiningBlockEvent>();
    app.add_message<MineBlockProgressEvent>();
    app.add_message<AttackBlockEvent>();
    // The order matters: the target is updated before auto-mining compares it, and queued requests
    // are taken up before progress is added. A delay of 5 set by a creative break in
    // handle_mining_queued is already 4 at the end of that tick. The whole chain runs ahead of
    // physics and the position packet.
    app.add_systems(
        calyra_entity::GameTick,
        chain(sys<&update_mining_component>, sys<&handle_auto_mine>, sys<&handle_mining_queued>,
              sys<&decrement_mine_delay>, sys<&continue_mining_block>)
            .in_set(MiningSystems{})
            .before(calyra_physics::PhysicsSystems{})
            .before(sys<&movement::send_position>)
            .before(sys<&interact::handle_start_use_item_queued>)
            .after(sys<&calyra_entity::plugin::update_fluid_on_eyes>));
    // Requests are read after the hit result is updated, because the check for the looked-at block
    // and the chosen face depend on it. Inventory changes and movement events also come first.
    app.add_systems(
        platform::ecs::Update,
        chain(sys<&handle_start_mining_block_event>, sys<&handle_stop_mining_block_event>)
            .in_set(MiningSystems{})
            .after(inventory::InventorySystems{})
            .after(movement::MoveEventsSystems{})
            .after(sys<&interact::pick::update_hit_result_component>)
            .after(sys<&attack::handle_attack_event>));
    // An observer has no place in the chains above; it runs in answer to the finish event.
    app.add_observer(sys<&handle_finish_mining_block_observer>);
}

}  // namespace calyra_client::plugins
