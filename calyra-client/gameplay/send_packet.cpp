/*
 * Defines the packet send once and instantiates it for each record in the play state's packet
 * list, so callers need only the declaration.
 */
#include "calyra-client/gameplay/send_packet.hpp"

#include "calyra-client/plugins/packet/game/events/send.hpp"
#include "platform/ecs/commands.hpp"

#include <utility>

namespace calyra_client::gameplay {

namespace sb = calyra_protocol::serverbound::game;
using calyra_client::plugins::packet::game::events::SendGamePacketEvent;
using platform::ecs::Commands;
using platform::ecs::Entity;

template <class P>
void send_packet(Commands& commands, Entity client, P packet) {
    // The client is both the trigger's target and the event's sender.
    commands.trigger_for(client,
                         SendGamePacketEvent{client, sb::GameServerboundPacket{std::move(packet)}});
}

#define CALYRA_SEND_PACKET_INSTANCE(id, name) \
    template void send_packet<sb::Serverbound##name>(Commands&, Entity, sb::Serverbound##name);
// A type outside this list fails at link time.
CALYRA_GAME_SERVERBOUND_PACKETS(CALYRA_SEND_PACKET_INSTANCE)
#undef CALYRA_SEND_PACKET_INSTANCE

}  // namespace calyra_client::gameplay
