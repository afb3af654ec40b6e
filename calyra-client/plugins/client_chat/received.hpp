#pragma once
// The three chat packets reach the rest of the client as one message.

#include "calyra-protocol/packets/game/chat.hpp"
#include "platform/ecs/entity.hpp"

#include <cstdint>
#include <memory>
#include <variant>

namespace calyra_client::plugins::client_chat {

// Which chat packet arrived, with the packet itself; copies of the message
// share the one immutable packet.
struct ReceivedChat {
    enum class Kind : std::uint8_t { System = 0, Player = 1, Disguised = 2 };
    std::variant<std::shared_ptr<const calyra_protocol::packets::game::ClientboundSystemChat>,
                 std::shared_ptr<const calyra_protocol::packets::game::ClientboundPlayerChat>,
                 std::shared_ptr<const calyra_protocol::packets::game::ClientboundDisguisedChat>>
        packet;

    Kind kind() const { return static_cast<Kind>(packet.index()); }
    // The packet of that kind, or null.
    const calyra_protocol::packets::game::ClientboundSystemChat* system() const;
    const calyra_protocol::packets::game::ClientboundPlayerChat* player() const;
    const calyra_protocol::packets::game::ClientboundDisguisedChat* disguised() const;
};

struct ChatReceivedEvent {
    platform::ecs::Entity entity;
    ReceivedChat chat;
};

}  // namespace calyra_client::plugins::client_chat
