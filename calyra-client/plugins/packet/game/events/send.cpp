/*
 * Queues a SendGamePacketEvent that wraps one serverbound record in the packet union. The
 * template's body is here and not in the header, so a record type links only if the macro list
 * below instantiates it.
 */
#include "calyra-client/plugins/packet/game/events/send.hpp"

#include "platform/ecs/commands.hpp"

#include <utility>

namespace calyra_client::plugins::packet::game::events {

namespace sb = calyra_protocol::serverbound::game;

template <class Record>
void trigger_send(platform::ecs::Commands& commands, platform::ecs::Entity client, Record record) {
    commands.trigger(SendGamePacketEvent{client, {std::move(record)}});
}

#define CALYRA_TRIGGER_SEND_INSTANCE(id, name)         \
    template void trigger_send<sb::Serverbound##name>( \
        platform::ecs::Commands&, platform::ecs::Entity, sb::Serverbound##name);
CALYRA_GAME_SERVERBOUND_PACKETS(CALYRA_TRIGGER_SEND_INSTANCE)
#undef CALYRA_TRIGGER_SEND_INSTANCE

}  // namespace calyra_client::plugins::packet::game::events
