#pragma once
// The events through which systems send a packet for one client: the
// observer of each state encodes the packet and writes it to that client's
// connection. A packet of a state the connection is not in is dropped with
// a log line.

#include "calyra-protocol/serverbound/config.hpp"
#include "calyra-protocol/serverbound/game.hpp"
#include "platform/ecs/entity.hpp"

namespace calyra_client::plugins::packet::game::events {
struct SendGamePacketEvent {
    platform::ecs::Entity sent_by;
    calyra_protocol::serverbound::game::GameServerboundPacket packet;
};
}  // namespace calyra_client::plugins::packet::game::events

namespace calyra_client::plugins::packet::config::events {
struct SendConfigPacketEvent {
    platform::ecs::Entity sent_by;
    calyra_protocol::serverbound::config::ConfigServerboundPacket packet;
};
}  // namespace calyra_client::plugins::packet::config::events

namespace calyra_client::plugins::packet::login::events {
struct SendLoginPacketEvent {
    platform::ecs::Entity sent_by;
    calyra_protocol::serverbound::login::LoginServerboundPacket packet;
};
}  // namespace calyra_client::plugins::packet::login::events
