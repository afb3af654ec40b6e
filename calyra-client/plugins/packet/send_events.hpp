#pragma once
// The events through which systems send a packet for one client: the
// observer of each state encodes the packet and writes it to that client's
// connection. A packet of a state the connection is not in is dropped with
// a log line.

#include "calyra-protocol/packets/config/packets.hpp"
#include "calyra-protocol/packets/game/packet.hpp"
#include "calyra-protocol/serverbound/config.hpp"
#include "calyra-protocol/serverbound/game.hpp"
#include "platform/ecs/entity.hpp"

#include <memory>

namespace calyra_client::plugins::packet::game::events {
struct SendGamePacketEvent {
    platform::ecs::Entity sent_by;
    calyra_protocol::serverbound::game::GameServerboundPacket packet;
};
// One message per play-state packet, written after its handler ran, so a
// reader sees the packets of the pass in arrival order with their effects
// already applied.
struct ReceiveGamePacketEvent {
    platform::ecs::Entity entity;
    std::shared_ptr<const calyra_protocol::packets::game::GameClientboundPacket> packet;
};
}  // namespace calyra_client::plugins::packet::game::events

namespace calyra_client::plugins::packet::config::events {
struct SendConfigPacketEvent {
    platform::ecs::Entity sent_by;
    calyra_protocol::serverbound::config::ConfigServerboundPacket packet;
};
struct ReceiveConfigPacketEvent {
    platform::ecs::Entity entity;
    std::shared_ptr<const calyra_protocol::packets::config::ConfigClientboundPacket> packet;
};
}  // namespace calyra_client::plugins::packet::config::events

namespace calyra_client::plugins::packet::login::events {
struct SendLoginPacketEvent {
    platform::ecs::Entity sent_by;
    calyra_protocol::serverbound::login::LoginServerboundPacket packet;
};
}  // namespace calyra_client::plugins::packet::login::events
