#pragma once
// The event through which systems send a configuration-state packet.

#include "calyra-protocol/serverbound/config.hpp"
#include "platform/ecs/entity.hpp"

namespace calyra_client::plugins::packet::config::events {
struct SendConfigPacketEvent {
    platform::ecs::Entity sent_by;
    calyra_protocol::serverbound::config::ConfigServerboundPacket packet;
};
}  // namespace calyra_client::plugins::packet::config::events
