#pragma once
// The three chat packets reach the rest of the client as one message.

#include "calyra-client/plugins/packet/frame.hpp"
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

// Writes the message for a system chat packet; the session core's system
// chat handler calls it after keeping the line in the client's log.
packet::HandlerResult write_system_chat(
    platform::ecs::World& world, platform::ecs::Entity client,
    const calyra_protocol::packets::game::ClientboundSystemChat& p);

}  // namespace calyra_client::plugins::client_chat

namespace calyra_client::plugins::packet::game {

HandlerResult handle_player_chat(platform::ecs::World& world, platform::ecs::Entity client,
                                 const calyra_protocol::packets::game::ClientboundPlayerChat& p);
HandlerResult handle_system_chat(platform::ecs::World& world, platform::ecs::Entity client,
                                 const calyra_protocol::packets::game::ClientboundSystemChat& p);
HandlerResult handle_disguised_chat(
    platform::ecs::World& world, platform::ecs::Entity client,
    const calyra_protocol::packets::game::ClientboundDisguisedChat& p);

}  // namespace calyra_client::plugins::packet::game
