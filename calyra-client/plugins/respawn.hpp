/*
 * Declares the message that asks for a respawn and the plugin that turns it into a packet; to
 * respawn, write a PerformRespawnEvent for the client's entity.
 */
#pragma once
// The respawn request.

#include "calyra-client/gameplay/common.hpp"

namespace calyra_client::plugins::respawn {

using namespace calyra_client::gameplay;

struct PerformRespawnEvent {
    Entity entity;
};

void perform_respawn(MessageReader<PerformRespawnEvent> events, Commands commands);

class RespawnPlugin final : public platform::ecs::Plugin {
public:
    void build(platform::ecs::App& app) override;
    std::string name() const override { return "calyra_client::plugins::respawn::RespawnPlugin"; }
};

}  // namespace calyra_client::plugins::respawn
