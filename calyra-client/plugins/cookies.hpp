#pragma once
// The server's cookie requests, as triggered events for whoever keeps the
// cookies.

#include "platform/ecs/entity.hpp"
#include "registries/identifier.hpp"

#include <cstdint>
#include <vector>

namespace calyra_client::plugins::cookies {

struct StoreCookieEvent {
    platform::ecs::Entity entity;
    registries::Identifier key;
    std::vector<std::uint8_t> payload;
};
struct RequestCookieEvent {
    platform::ecs::Entity entity;
    registries::Identifier key;
};

}  // namespace calyra_client::plugins::cookies
