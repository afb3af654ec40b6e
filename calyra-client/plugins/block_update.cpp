/*
 * Drains each client's queue of server block changes into its world on every Update pass. A
 * position that a prediction already tracks only has its remembered server state replaced, leaving
 * the world's block as it is; any other position is written straight to the chunk store.
 */
#include "calyra-client/plugins/block_update.hpp"

#include "calyra-client/plugins/interact.hpp"

namespace calyra_client::plugins::block_update {

void handle_block_update_event(Query<Mut<QueuedServerBlockUpdates>, const WorldName&,
                                     Mut<interact::BlockStatePredictionHandler>>
                                   q,
                               Res<Worlds> worlds) {
    for (auto [queued, name, prediction] : q) {
        if (queued.get().list.empty()) continue;
        const calyra_world::SharedWorldRef world = calyra_world::worlds_get(*worlds, name);
        // The queue is taken only below this check, so changes for a world not found stay queued
        // for a later pass.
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
