#pragma once
// The event through which systems send a play-state packet.

#include "calyra-protocol/serverbound/game.hpp"
#include "platform/ecs/commands.hpp"
#include "platform/ecs/entity.hpp"

namespace calyra_client::plugins::packet::game::events {
struct SendGamePacketEvent {
    platform::ecs::Entity sent_by;
    calyra_protocol::serverbound::game::GameServerboundPacket packet;
};

// Triggers a SendGamePacketEvent from `client` with `record`, one of the
// play state's records, when the commands are applied. Each record's
// version is compiled once (send.cpp), so the files that send packets
// do not each compile the union's copies, moves and the queued trigger.
template <class Record>
void trigger_send(platform::ecs::Commands& commands, platform::ecs::Entity client, Record record);
}  // namespace calyra_client::plugins::packet::game::events
