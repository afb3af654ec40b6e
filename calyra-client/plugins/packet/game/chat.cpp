#include "calyra-client/plugins/packet/game/chat.hpp"

#include "platform/ecs/ecs.hpp"

namespace calyra_client::plugins::packet::game {

namespace pg = calyra_protocol::packets::game;
using platform::ecs::Entity;
using platform::ecs::World;

namespace {

using client_chat::ChatReceivedEvent;
using ChatWriter = platform::ecs::MessageWriter<ChatReceivedEvent>;

// The packet is copied once into a shared, immutable allocation, so every
// reader of the message sees the one copy.
template <class P>
HandlerResult write_chat(World& world, Entity client, const P& p) {
    return run_handler<ChatWriter>(world, [&](ChatWriter chat) {
        chat.write(ChatReceivedEvent{client, {std::make_shared<const P>(p)}});
    });
}

}  // namespace

HandlerResult handle_player_chat(World& world, Entity client, const pg::ClientboundPlayerChat& p) {
    return write_chat(world, client, p);
}
HandlerResult handle_disguised_chat(World& world, Entity client,
                                    const pg::ClientboundDisguisedChat& p) {
    return write_chat(world, client, p);
}

HandlerResult write_system_chat(World& world, Entity client, const pg::ClientboundSystemChat& p) {
    return write_chat(world, client, p);
}

}  // namespace calyra_client::plugins::packet::game
