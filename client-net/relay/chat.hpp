#pragma once
// The chat relay: chat lines to the game thread and the console, and the
// player's and the console's lines to the server.

#include "client-net/relay/relay.hpp"

#include <string>

namespace client_net::relay {

void relay_chat(platform::ecs::ResMut<Relay> relay);
// One line on the console and in the game's chat log.
void send_chat_notice(Relay& relay, std::string text);

}  // namespace client_net::relay
