/*
 * Declares the system that reports a loaded local player to the server and the plugin that
 * schedules it.
 */
#pragma once
// The notice that the client has loaded into its world.

#include "calyra-client/gameplay/common.hpp"

namespace calyra_client::plugins::loading {

using namespace calyra_client::gameplay;

void player_loaded_packet(
    Query<Entity, With<calyra_entity::LocalEntity>, With<calyra_entity::InLoadedChunk>,
          Without<calyra_entity::HasClientLoaded>>
        q,
    Commands commands);

class PlayerLoadedPlugin final : public platform::ecs::Plugin {
public:
    // Adds the system to the GameTick schedule, so the check runs per game tick and not per
    // update.
    void build(platform::ecs::App& app) override;
    std::string name() const override {
        return "calyra_client::plugins::loading::PlayerLoadedPlugin";
    }
};

}  // namespace calyra_client::plugins::loading
