#pragma once
// The event the configuration state's ping handler triggers; an observer
// answers it.

#include "platform/ecs/entity.hpp"

#include <cstdint>

namespace calyra_client::plugins::packet::config::events {

struct ConfigPingEvent {
    platform::ecs::Entity entity;
    std::int32_t id = 0;
};

}  // namespace calyra_client::plugins::packet::config::events
