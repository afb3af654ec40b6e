// The inventory plugin, with its schedules and orderings.

#include "calyra-client/plugins/interact.hpp"
#include "calyra-client/plugins/inventory.hpp"
#include "calyra-client/plugins/inventory/equipment_effects.hpp"
#include "calyra-client/plugins/mining.hpp"
#include "calyra-physics/plugin.hpp"

namespace calyra_client::plugins {

using platform::ecs::sys;

void inventory::InventoryPlugin::build(platform::ecs::App& app) {
    // The held slot is sent after the tick's queued mining has been handled.
    app.add_systems(calyra_entity::GameTick,
                    sys<&ensure_has_sent_carried_item>.after(sys<&mining::handle_mining_queued>));
    // Running after the queued item use lets a change of stack made there be noticed in the same
    // tick, and the comparison is done before ai_step.
    app.add_systems(calyra_entity::GameTick,
                    sys<&equipment_effects::collect_equipment_changes>
                        .after(sys<&interact::handle_start_use_item_queued>)
                        .before(sys<&calyra_physics::ai_step>));
    // Two of these observers are fed from within the plugin: the container close triggers the
    // client-side close, and the equipment comparison triggers handle_equipment_changes. Without
    // them those events would change nothing.
    app.add_observer(sys<&handle_client_side_close_container_trigger>);
    app.add_observer(sys<&handle_menu_opened_trigger>);
    app.add_observer(sys<&handle_container_close_event>);
    app.add_observer(sys<&handle_set_container_content_trigger>);
    app.add_observer(sys<&handle_container_click_event>);
    app.add_observer(sys<&handle_set_selected_hotbar_slot_event>);
    app.add_observer(sys<&equipment_effects::handle_equipment_changes>);
}

}  // namespace calyra_client::plugins
