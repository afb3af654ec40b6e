#include "client-net/relay/chat.hpp"

namespace client_net::relay {

void relay_chat(platform::ecs::ResMut<Relay>) {}

void send_chat_notice(Relay& relay, std::string text) {
    send_or_close(relay, net_event::ChatLine{std::move(text)});
}

}  // namespace client_net::relay
