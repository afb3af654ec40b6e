#pragma once
// What the relay last reported of each other player and each entity.

#include "client-net/messages.hpp"

#include "calyra-core/game_profile.hpp"
#include "platform/ecs/entity.hpp"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace client_net::relay {

struct ReportedActor {
    platform::ecs::Entity entity;
    calyra_buf::Uuid uuid;
    std::string name;
    // Shared with the profile, so an unchanged profile compares by identity.
    std::shared_ptr<const calyra_core::GameProfileProperties> properties;
    double x = 0, y = 0, z = 0;
    float yaw = 0, pitch = 0;
    bool crouching = false, left_handed = false;
};

struct ReportedEntity {
    EntityLook look;
    double x = 0, y = 0, z = 0;
    float yaw = 0, pitch = 0, head_yaw = 0;
    bool on_ground = false;
    platform::ecs::Entity entity;
};

using ActorTable = std::unordered_map<std::int32_t, ReportedActor>;
using EntityTable = std::unordered_map<std::int32_t, ReportedEntity>;

// Empty the table; one removal per former entry, in ascending id order.
std::vector<NetEvent> sorted_ids(ActorTable& table);
std::vector<NetEvent> sorted_entity_ids(EntityTable& table);

}  // namespace client_net::relay
