#pragma once
// The server's offer of a resource pack.

#include "calyra-buf/primitives.hpp"
#include "calyra-chat/component.hpp"
#include "calyra-client/plugins/base.hpp"

#include <optional>
#include <string>

namespace calyra_client::plugins::packet::game::events {
// The server offered a resource pack, in the configuration or the play
// state; the prompt stays absent when the server sent none.
struct ResourcePackEvent {
    Entity entity;
    calyra_buf::Uuid id;
    std::string url;
    std::string hash;
    bool required = false;
    std::optional<calyra_chat::FormattedText> prompt;
};
}  // namespace calyra_client::plugins::packet::game::events
