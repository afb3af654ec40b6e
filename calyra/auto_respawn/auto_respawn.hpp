#pragma once
// Respawns a client as soon as it dies.

#include "platform/ecs/ecs.hpp"

#include <string>

namespace calyra::auto_respawn {

class AutoRespawnPlugin final : public platform::ecs::Plugin {
public:
    void build(platform::ecs::App& app) override;
    std::string name() const override { return "calyra::auto_respawn::AutoRespawnPlugin"; }
};

}  // namespace calyra::auto_respawn
