#pragma once
// The message every received configuration packet is written as. The
// packets are shared and only named here: a reader that looks into one
// includes its records.

#include "calyra-protocol/generated/unions.hpp"
#include "platform/ecs/entity.hpp"

#include <memory>

namespace calyra_client::plugins::packet::config::events {

struct ReceiveConfigPacketEvent {
    platform::ecs::Entity entity;
    std::shared_ptr<const calyra_protocol::packets::config::ConfigClientboundPacket> packet;
};

}  // namespace calyra_client::plugins::packet::config::events
