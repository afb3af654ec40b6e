#pragma once
// The events the keep-alive and ping handlers trigger; observers answer
// pings, and anything that watches the server's liveness sees keep-alives.

#include "platform/ecs/entity.hpp"

#include <cstdint>

namespace calyra_client::plugins::packet::game::events {

// Triggered in the play and the configuration state alike, before the answer.
struct KeepAliveEvent {
    platform::ecs::Entity entity;
    std::int64_t id = 0;
};
struct GamePingEvent {
    platform::ecs::Entity entity;
    std::int32_t id = 0;
};

}  // namespace calyra_client::plugins::packet::game::events
