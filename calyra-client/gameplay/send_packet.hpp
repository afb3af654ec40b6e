#pragma once
// The gameplay systems' packet send.

#include "platform/ecs/commands.hpp"
#include "platform/ecs/entity.hpp"

namespace calyra_client::gameplay {

// Queues the packet for the client; it leaves when the commands are applied,
// in the order the systems queued them. P is one of the play state's
// records: each is built into the union and queued in send_packet.cpp, so
// the systems that send packets do not each compile the union's copies,
// moves and the queued trigger.
template <class P>
void send_packet(platform::ecs::Commands& commands, platform::ecs::Entity client, P packet);

}  // namespace calyra_client::gameplay
