#pragma once
// What the gameplay systems share: the store's names, the packet send, and
// the two components of the packet handlers they read.

#include "calyra-client/gameplay/send_packet.hpp"
#include "calyra-client/local_player.hpp"
#include "calyra-client/plugins/packet/game/events/send.hpp"
#include "calyra-core/position.hpp"
#include "calyra-core/shape.hpp"
#include "calyra-entity/components.hpp"
#include "calyra-world/shared_world.hpp"
#include "calyra-world/world.hpp"
#include "platform/ecs/ecs.hpp"

#include <cstdint>
#include <utility>

namespace calyra_client::gameplay {

using calyra_core::Aabb;
using calyra_core::BlockPos;
using calyra_core::Direction;
using calyra_core::GameMode;
using calyra_core::MinecraftEntityId;
using calyra_core::Vec3;
using calyra_world::WorldName;
using calyra_world::Worlds;
using platform::ecs::Commands;
using platform::ecs::Entity;
using platform::ecs::MessageReader;
using platform::ecs::MessageWriter;
using platform::ecs::Mut;
using platform::ecs::Opt;
using platform::ecs::Query;
using platform::ecs::Res;
using platform::ecs::ResMut;
using platform::ecs::With;
using platform::ecs::Without;

namespace sb = calyra_protocol::serverbound::game;
using calyra_client::plugins::packet::game::events::SendGamePacketEvent;

using calyra_client::local_player::Hunger;
using calyra_client::local_player::PermissionLevel;
inline std::int32_t food_level(const Hunger& hunger) {
    return hunger.food;
}
inline std::uint8_t permission_level(const PermissionLevel& level) {
    return level.value;
}

// The current value of an attribute record: its own fixed passes.
inline double attribute_value(const calyra_entity::AttributeRecord& record) {
    return record.value();
}

}  // namespace calyra_client::gameplay
