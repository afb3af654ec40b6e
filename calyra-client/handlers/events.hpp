#pragma once
// The messages and triggered events through which the play-state handlers
// hand packets on: chat lines, tab-list changes, keep-alives, pings,
// cookies, menus, container contents and knockback.

#include "calyra-client/handlers/local_player.hpp"
#include "calyra-core/position.hpp"
#include "calyra-inventory/item_stack.hpp"
#include "calyra-protocol/packets/common/records.hpp"
#include "calyra-protocol/packets/game/chat.hpp"
#include "platform/ecs/entity.hpp"
#include "registries/generated/menu_kinds.hpp"
#include "registries/identifier.hpp"

#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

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
    const calyra_protocol::packets::game::ClientboundSystemChat* system() const;
    const calyra_protocol::packets::game::ClientboundPlayerChat* player() const;
    const calyra_protocol::packets::game::ClientboundDisguisedChat* disguised() const;
};

struct ChatReceivedEvent {
    platform::ecs::Entity entity;
    ReceivedChat chat;
};

}  // namespace calyra_client::plugins::client_chat

namespace calyra_client::plugins::packet::game::events {

// Buffered: a player the server added to the tab list.
struct AddPlayerEvent {
    platform::ecs::Entity entity;
    local_player::TabListEntry info;
};
// Buffered: a known player changed; the entry as it is now.
struct UpdatePlayerEvent {
    platform::ecs::Entity entity;
    local_player::TabListEntry info;
};
// Buffered: a player left the tab list; the entry it had.
struct RemovePlayerEvent {
    platform::ecs::Entity entity;
    local_player::TabListEntry info;
};

// Triggered in the play and the configuration state alike.
struct KeepAliveEvent {
    platform::ecs::Entity entity;
    std::int64_t id = 0;
};
struct GamePingEvent {
    platform::ecs::Entity entity;
    calyra_protocol::packets::common::ClientboundPing packet;
};

}  // namespace calyra_client::plugins::packet::game::events

namespace calyra_client::plugins::packet::config::events {

struct ConfigPingEvent {
    platform::ecs::Entity entity;
    calyra_protocol::packets::common::ClientboundPing packet;
};

}  // namespace calyra_client::plugins::packet::config::events

namespace calyra_client::plugins::cookies {

struct StoreCookieEvent {
    platform::ecs::Entity entity;
    registries::Identifier key;
    std::vector<std::uint8_t> payload;
};
struct RequestCookieEvent {
    platform::ecs::Entity entity;
    registries::Identifier key;
};

}  // namespace calyra_client::plugins::cookies

namespace calyra_client::plugins::inventory {

struct MenuOpenedEvent {
    platform::ecs::Entity entity;
    std::int32_t container_id = 0;
    registries::MenuKind menu_type{};
    calyra_chat::FormattedText title;
};
// The server closed the open container, whichever id it named.
struct ClientsideCloseContainerEvent {
    platform::ecs::Entity entity;
};
// The full contents of a container other than the player's own inventory.
struct SetContainerContentEvent {
    platform::ecs::Entity entity;
    std::int32_t container_id = 0;
    std::vector<calyra_inventory::ItemStack> slots;
};

}  // namespace calyra_client::plugins::inventory

namespace calyra_client::plugins::movement {

enum class KnockbackKind : std::uint8_t {
    // Replace the velocity by the vector.
    Set = 0,
    // Add the vector to the velocity.
    Add = 1,
};

struct KnockbackEvent {
    platform::ecs::Entity entity;
    KnockbackKind kind = KnockbackKind::Add;
    calyra_core::Vec3 knockback;
};

}  // namespace calyra_client::plugins::movement
