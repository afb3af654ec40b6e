#pragma once
// What the gameplay systems share: the store's names, the packet send, and
// the stand-ins for two components that the packet handlers own.

#include "calyra-client/plugins/packet/send_events.hpp"
#include "calyra-core/position.hpp"
#include "calyra-core/shape.hpp"
#include "calyra-entity/components.hpp"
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

// Queues the packet for the client; it leaves when the commands are applied,
// in the order the systems queued them.
template <class P>
void send_packet(Commands& commands, Entity client, P packet) {
    commands.trigger_for(client,
                         SendGamePacketEvent{client, sb::GameServerboundPacket{std::move(packet)}});
}

// LEAD: stand-in for the handlers' `Hunger` component (food level and
// saturation). At merge, alias `Hunger` to their type and point `food_level`
// at its food field; nothing else here names the stand-in.
struct HungerStandIn {
    std::uint32_t food = 20;
    float saturation = 5.0f;
};
using Hunger = HungerStandIn;
inline std::uint32_t food_level(const Hunger& hunger) {
    return hunger.food;
}

// LEAD: stand-in for the handlers' `PermissionLevel` component (the server's
// operator level); alias it and `permission_level` to theirs at merge.
struct PermissionLevelStandIn {
    std::uint8_t value = 0;
};
using PermissionLevel = PermissionLevelStandIn;
inline std::uint8_t permission_level(const PermissionLevel& level) {
    return level.value;
}

// The current value of an attribute record: its own fixed passes.
inline double attribute_value(const calyra_entity::AttributeRecord& record) {
    return record.value();
}

}  // namespace calyra_client::gameplay
