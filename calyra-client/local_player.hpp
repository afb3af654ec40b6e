#pragma once
// What the server says about the local player that only the play state
// keeps: food, experience, operator level and the tab list of the players
// it has announced.

#include "calyra-buf/primitives.hpp"
#include "calyra-chat/component.hpp"
#include "calyra-core/game_profile.hpp"
#include "calyra-core/position.hpp"
#include "platform/ecs/ecs.hpp"

#include <cstdint>
#include <optional>
#include <unordered_map>

namespace calyra_client::local_player {

struct Hunger {
    std::int32_t food = 20;
    float saturation = 5.0f;
    friend bool operator==(const Hunger&, const Hunger&) = default;
};

struct Experience {
    float progress = 0;
    std::int32_t level = 0;
    std::int32_t total = 0;
    friend bool operator==(const Experience&, const Experience&) = default;
};

// The server's operator level of the client.
struct PermissionLevel {
    std::uint8_t value = 0;
    friend bool operator==(const PermissionLevel&, const PermissionLevel&) = default;
};

// One player of the tab list.
struct TabListEntry {
    // The properties are shared with the packet and every copy of the entry.
    calyra_core::GameProfile profile;
    calyra_buf::Uuid uuid;
    calyra_core::GameMode game_mode = calyra_core::GameMode::Survival;
    std::int32_t latency = 0;
    std::optional<calyra_chat::FormattedText> display_name;
    friend bool operator==(const TabListEntry&, const TabListEntry&) = default;
};

using TabListMap = std::unordered_map<calyra_buf::Uuid, TabListEntry>;

// The players this client's server has announced, by UUID.
struct TabList {
    TabListMap entries;
    friend bool operator==(const TabList&, const TabList&) = default;
};

// The store-wide copy: the tab list of the client that received the latest
// player-info update.
struct TabListResource {
    TabListMap entries;
    friend bool operator==(const TabListResource&, const TabListResource&) = default;
};

// Queues the play-state components above at their defaults.
void insert_player_state(platform::ecs::EntityCommands& entity);
// Queues their removal, when the client leaves the play state.
void remove_player_state(platform::ecs::EntityCommands& entity);

// Registers the message types the play-state handlers write and the
// store-wide tab list; the application's build step calls it once.
void add_player_state_messages(platform::ecs::App& app);

}  // namespace calyra_client::local_player
