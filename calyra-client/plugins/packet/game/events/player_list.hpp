#pragma once
// A message for every player the tab list adds, changes or removes.

#include "calyra-client/local_player.hpp"
#include "platform/ecs/entity.hpp"

namespace calyra_client::plugins::packet::game::events {

struct AddPlayerEvent {
    platform::ecs::Entity entity;
    local_player::TabListEntry info;
};
// A known player changed; the entry as it is now.
struct UpdatePlayerEvent {
    platform::ecs::Entity entity;
    local_player::TabListEntry info;
};
// The entry the player had.
struct RemovePlayerEvent {
    platform::ecs::Entity entity;
    local_player::TabListEntry info;
};

}  // namespace calyra_client::plugins::packet::game::events
