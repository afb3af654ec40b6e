// The relay's game-tick systems and their place among the session core's.

#include "client-net/relay/plugin_tick.hpp"

#include "calyra-client/plugins/attack.hpp"
#include "calyra-client/plugins/interact.hpp"
#include "calyra-client/plugins/interact/pick.hpp"
#include "calyra-client/plugins/inventory.hpp"
#include "calyra-client/plugins/mining.hpp"
#include "calyra-client/plugins/movement.hpp"
#include "calyra-entity/plugin.hpp"
#include "calyra-entity/schedules.hpp"
#include "calyra-physics/plugin.hpp"
#include "client-net/relay/actors.hpp"
#include "client-net/relay/entities.hpp"
#include "client-net/relay/hands.hpp"
#include "client-net/relay/input.hpp"
#include "client-net/relay/movement.hpp"
#include "client-net/relay/player_report.hpp"
#include "client-net/relay/stats.hpp"

namespace client_net::relay {

void add_relay_tick_systems(platform::ecs::App& app) {
    using platform::ecs::chain;
    using platform::ecs::sys;
    namespace core = calyra_client::plugins;
    const auto physics = calyra_physics::PhysicsSystems{};
    app.add_systems(
        calyra_entity::GameTick,
        chain(relay_system<&apply_input>(), sys<&core::interact::pick::update_hit_result_component>,
              relay_system<&drive_hands>())
            .after(core::mining::MiningSystems{})
            .after(sys<&core::inventory::ensure_has_sent_carried_item>)
            // Not after increment_ticks_since_last_attack: the attack chain runs
            // after physics, so that order would close a cycle and stop the whole
            // tick. Before physics the hands still see the count of the last tick.
            .before(sys<&core::interact::handle_start_use_item_queued>)
            .before(physics));
    app.add_systems(
        calyra_entity::GameTick,
        relay_system<&keep_sprint_while_strafing>()
            .after(sys<&core::movement::process_fall_flying_activation>)
            .before(sys<&calyra_physics::fluids::update_in_water_state_and_do_fluid_pushing>)
            .before(sys<&calyra_physics::ai_step>));
    app.add_systems(calyra_entity::GameTick,
                    relay_system<&settle_flight>()
                        .after(physics)
                        .before(sys<&core::movement::send_position>)
                        .ambiguous_with(sys<&core::attack::handle_attack_queued>)
                        .ambiguous_with(sys<&calyra_entity::plugin::update_bounding_box>));
    app.add_systems(calyra_entity::GameTick,
                    relay_system<&hold_position>()
                        .after(physics)
                        .after(sys<&settle_flight>)
                        // Both touch the movement state: the input packet reads
                        // its keys, this resets its position count. The packet
                        // goes first; the other way round would tie it, and the
                        // pose chained after it, to the physics step.
                        .after(sys<&core::movement::send_player_input_packet>)
                        .before(sys<&core::movement::send_position>)
                        .ambiguous_with(sys<&core::attack::handle_attack_queued>)
                        .ambiguous_with(sys<&calyra_entity::plugin::update_bounding_box>)
                        .ambiguous_with(sys<&core::movement::update_pose>)
                        .ambiguous_with(sys<&core::movement::send_sprinting_if_needed>));
    app.add_systems(calyra_entity::GameTick,
                    chain(relay_system<&report_player>(), relay_system<&report_actors>(),
                          relay_system<&report_entities>(), relay_system<&report_camera>(),
                          relay_system<&report_stats>())
                        .after(physics)
                        .after(sys<&core::movement::send_position>));
}

}  // namespace client_net::relay
