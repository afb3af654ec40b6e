#pragma once
// The message every received play packet is written as. The packets are
// shared and only named here: a reader that looks into one includes its
// records.

#include "calyra-protocol/generated/unions.hpp"
#include "platform/ecs/entity.hpp"

#include <memory>

namespace calyra_client::plugins::packet::game::events {

// One message per play-state packet, written after its handler ran, so a
// reader sees the packets of the pass in arrival order with their effects
// already applied.
struct ReceiveGamePacketEvent {
    platform::ecs::Entity entity;
    std::shared_ptr<const calyra_protocol::packets::game::GameClientboundPacket> packet;
};

}  // namespace calyra_client::plugins::packet::game::events
