/*
 * Sends the serverbound player-loaded packet for a local player whose chunk is loaded, then marks
 * the entity so that the packet isn't repeated.
 */
#include "calyra-client/plugins/loading.hpp"

#include "calyra-client/plugins/mining.hpp"
#include "calyra-client/plugins/movement.hpp"
#include "calyra-entity/plugin.hpp"
#include "calyra-physics/plugin.hpp"

namespace calyra_client::plugins::loading {

void player_loaded_packet(
    Query<Entity, With<calyra_entity::LocalEntity>, With<calyra_entity::InLoadedChunk>,
          Without<calyra_entity::HasClientLoaded>>
        q,
    Commands commands) {
    for (Entity entity : q) {
        send_packet(commands, entity, sb::ServerboundPlayerLoaded{});
        // The query excludes entities with this marker, so inserting it is what stops a second
        // packet on the next tick.
        commands.entity(entity).insert(calyra_entity::HasClientLoaded{});
    }
}

void PlayerLoadedPlugin::build(platform::ecs::App& app) {
    using platform::ecs::sys;
    // Running after the chunk check lets the notice see this tick's result, and it goes ahead of
    // physics, mining and the position packet.
    app.add_systems(calyra_entity::GameTick,
                    sys<&player_loaded_packet>
                        .after(sys<&calyra_entity::plugin::update_in_loaded_chunk>)
                        .before(calyra_physics::PhysicsSystems{})
                        .before(mining::MiningSystems{})
                        .before(sys<&movement::send_position>));
}

}  // namespace calyra_client::plugins::loading
