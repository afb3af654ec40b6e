#pragma once
// The chat relay: chat lines to the game thread and the console, and the
// player's and the console's lines to the server.

#include "calyra-client/client.hpp"
#include "calyra-client/plugins/client_chat.hpp"
#include "calyra-client/plugins/client_chat/received.hpp"
#include "client-net/relay/relay.hpp"
#include "client-net/relay/system.hpp"

#include <string>

namespace client_net::relay {

// The local player in game, whose chat requests the relay writes.
using ChatSenders =
    platform::ecs::Query<platform::ecs::Entity, platform::ecs::With<calyra_entity::LocalEntity>,
                         platform::ecs::With<calyra_client::client::InGameState>,
                         platform::ecs::With<calyra_core::MinecraftEntityId>>;
// Where a player chat message finds the chat types that decorate it.
using ChatWorlds = platform::ecs::Query<const calyra_client::WorldHolder&>;

void relay_chat(
    platform::ecs::ResMut<Relay> relay,
    platform::ecs::MessageReader<calyra_client::plugins::client_chat::ChatReceivedEvent> received,
    platform::ecs::MessageWriter<calyra_client::plugins::client_chat::SendChatEvent> send,
    ChatSenders senders, ChatWorlds worlds);
extern template platform::ecs::SystemConfigs relay_system<&relay_chat>();

}  // namespace client_net::relay
