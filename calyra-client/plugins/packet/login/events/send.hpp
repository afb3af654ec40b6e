#pragma once
// The event through which systems send a login-state packet.

#include "calyra-protocol/serverbound/config.hpp"
#include "platform/ecs/entity.hpp"

namespace calyra_client::plugins::packet::login::events {
struct SendLoginPacketEvent {
    platform::ecs::Entity sent_by;
    calyra_protocol::serverbound::login::LoginServerboundPacket packet;
};
}  // namespace calyra_client::plugins::packet::login::events
