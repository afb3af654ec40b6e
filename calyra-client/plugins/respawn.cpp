#include "calyra-client/plugins/respawn.hpp"

#include "calyra-client/plugins/interact.hpp"
#include "calyra-client/plugins/mining.hpp"
#include "calyra-client/plugins/movement.hpp"
#include "calyra-entity/plugin.hpp"
#include "calyra-physics/plugin.hpp"

namespace calyra_client::plugins::respawn {

void perform_respawn(MessageReader<PerformRespawnEvent> events, Commands commands) {
    for (const PerformRespawnEvent& event : events.read())
        send_packet(commands, event.entity,
                    sb::ServerboundClientCommand{sb::ClientCommandAction::PerformRespawn});
}

void RespawnPlugin::build(platform::ecs::App& app) {
    app.add_message<PerformRespawnEvent>();
    app.add_systems(platform::ecs::Update, platform::ecs::sys<&perform_respawn>);
}

}  // namespace calyra_client::plugins::respawn

namespace calyra_client::plugins::loading {

void player_loaded_packet(
    Query<Entity, With<calyra_entity::LocalEntity>, With<calyra_entity::InLoadedChunk>,
          Without<calyra_entity::HasClientLoaded>>
        q,
    Commands commands) {
    for (Entity entity : q) {
        send_packet(commands, entity, sb::ServerboundPlayerLoaded{});
        commands.entity(entity).insert(calyra_entity::HasClientLoaded{});
    }
}

void PlayerLoadedPlugin::build(platform::ecs::App& app) {
    using platform::ecs::sys;
    app.add_systems(calyra_entity::GameTick,
                    sys<&player_loaded_packet>
                        .after(sys<&calyra_entity::plugin::update_in_loaded_chunk>)
                        .before(calyra_physics::PhysicsSystems{})
                        .before(mining::MiningSystems{})
                        .before(sys<&movement::send_position>));
}

}  // namespace calyra_client::plugins::loading

namespace calyra_client::plugins::packet {

void death_event_on_0_health(Query<Entity, const calyra_entity::metadata::Health&,
                                   platform::ecs::Changed<calyra_entity::metadata::Health>>
                                 q,
                             MessageWriter<game::events::DeathEvent> deaths) {
    for (auto [entity, health] : q)
        if (health.value == 0.0f) deaths.write(game::events::DeathEvent{entity, std::nullopt});
}

}  // namespace calyra_client::plugins::packet

namespace calyra_client::plugins::block_update {

void handle_block_update_event(Query<Mut<QueuedServerBlockUpdates>, const WorldName&,
                                     Mut<interact::BlockStatePredictionHandler>>
                                   q,
                               Res<Worlds> worlds) {
    for (auto [queued, name, prediction] : q) {
        if (queued.get().list.empty()) continue;
        const calyra_world::SharedWorldRef world = calyra_world::worlds_get(*worlds, name);
        if (!world) continue;
        const auto guard = world->read();
        for (const auto& [pos, state] : std::exchange(queued->list, {})) {
            auto known = prediction.get().server_states.find(pos);
            if (known != prediction.get().server_states.end())
                prediction->server_states.at(pos).block_state = state;
            else
                (void)guard->chunk_store->set_block_state(pos, state);
        }
    }
}

void BlockUpdatePlugin::build(platform::ecs::App& app) {
    app.add_systems(platform::ecs::Update, platform::ecs::sys<&handle_block_update_event>);
}

}  // namespace calyra_client::plugins::block_update
