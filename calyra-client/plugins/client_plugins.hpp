#pragma once
// The client's own store setup: its world container and tab list, and the
// report of unordered systems.

#include "platform/ecs/ecs.hpp"

#include <string>

namespace calyra_client::client {

// Makes sure the store holds the world container the entity, physics and
// gameplay systems look worlds up in, and the tab list.
class CalyraPlugin final : public platform::ecs::Plugin {
public:
    void build(platform::ecs::App& app) override;
    std::string name() const override { return "calyra_client::client::CalyraPlugin"; }
};

// Reports systems of the update and game-tick schedules that touch the same
// data without an order between them, when the schedules are built.
class AmbiguityLoggerPlugin final : public platform::ecs::Plugin {
public:
    void build(platform::ecs::App& app) override;
    std::string name() const override { return "calyra_client::client::AmbiguityLoggerPlugin"; }
};

}  // namespace calyra_client::client
