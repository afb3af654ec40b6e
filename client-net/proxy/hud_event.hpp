#pragma once
// The HUD and screen updates the proxy decodes from the server's stream.

#include "client-net/proxy/hud_text.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace client_net::proxy {

namespace boss_bar {
struct Add {
    HudText name;
    float progress = 0;
    std::uint8_t colour = 0, overlay = 0, flags = 0;
    bool operator==(const Add&) const = default;
};
struct Remove {
    bool operator==(const Remove&) const = default;
};
struct Progress {
    float progress = 0;
    bool operator==(const Progress&) const = default;
};
struct Name {
    HudText name;
    bool operator==(const Name&) const = default;
};
struct Style {
    std::uint8_t colour = 0, overlay = 0;
    bool operator==(const Style&) const = default;
};
struct Flags {
    std::uint8_t flags = 0;
    bool operator==(const Flags&) const = default;
};
}  // namespace boss_bar
using BossBarOperation = std::variant<boss_bar::Add, boss_bar::Remove, boss_bar::Progress,
                                      boss_bar::Name, boss_bar::Style, boss_bar::Flags>;

struct PlayerSkinRef {
    std::string url;
    bool slim = false;
    bool operator==(const PlayerSkinRef&) const = default;
};
struct PlayerProfile {
    Uuid id;
    std::string name;
    std::optional<PlayerSkinRef> skin;
    bool operator==(const PlayerProfile&) const = default;
};
struct DisplayNameCleared {
    bool operator==(const DisplayNameCleared&) const = default;
};
struct PlayerInfoEntry {
    Uuid id;
    std::optional<PlayerProfile> profile;
    std::optional<std::int32_t> game_mode;
    std::optional<bool> listed;
    std::optional<std::int32_t> latency;
    // Unchanged (monostate), cleared, or a new name.
    std::variant<std::monostate, DisplayNameCleared, HudText> display_name;
    std::optional<std::int32_t> list_order;
    std::optional<bool> show_hat;
    bool operator==(const PlayerInfoEntry&) const = default;
};

enum class ChatLineSource : std::uint8_t { System = 0, Player = 1, Disguised = 2 };

struct TeamParameters {
    HudText display_name, prefix, suffix;
    std::uint8_t name_tag_visibility = 0;
    std::optional<std::uint32_t> colour;
    bool operator==(const TeamParameters&) const = default;
};
namespace team {
struct Set {
    std::unique_ptr<TeamParameters> parameters;
    std::optional<std::vector<std::string>> players;
    bool operator==(const Set& o) const {
        return players == o.players &&
               (parameters == o.parameters ||
                (parameters && o.parameters && *parameters == *o.parameters));
    }
};
struct Remove {
    bool operator==(const Remove&) const = default;
};
struct AddPlayers {
    std::vector<std::string> players;
    bool operator==(const AddPlayers&) const = default;
};
struct RemovePlayers {
    std::vector<std::string> players;
    bool operator==(const RemovePlayers&) const = default;
};
}  // namespace team
using TeamChange = std::variant<team::Set, team::Remove, team::AddPlayers, team::RemovePlayers>;

namespace number_format {
struct Blank {
    bool operator==(const Blank&) const = default;
};
struct Styled {
    HudStyle style;
    bool operator==(const Styled&) const = default;
};
struct Fixed {
    HudText text;
    bool operator==(const Fixed&) const = default;
};
}  // namespace number_format
using NumberFormat =
    std::variant<number_format::Blank, number_format::Styled, number_format::Fixed>;

namespace scoreboard {
struct Objective {
    std::string name;
    HudText display;
    bool hearts = false;
    std::optional<NumberFormat> number_format;
    bool operator==(const Objective&) const = default;
};
struct RemoveObjective {
    std::string name;
    bool operator==(const RemoveObjective&) const = default;
};
struct DisplaySlot {
    std::int32_t slot = 0;
    std::string objective;
    bool operator==(const DisplaySlot&) const = default;
};
struct SetScore {
    std::string owner, objective;
    std::int32_t value = 0;
    std::optional<HudText> display;
    std::optional<NumberFormat> number_format;
    bool operator==(const SetScore&) const = default;
};
struct ResetScore {
    std::string owner;
    std::optional<std::string> objective;
    bool operator==(const ResetScore&) const = default;
};
}  // namespace scoreboard
using ScoreboardChange =
    std::variant<scoreboard::Objective, scoreboard::RemoveObjective, scoreboard::DisplaySlot,
                 scoreboard::SetScore, scoreboard::ResetScore>;

namespace hud {
struct BossBar {
    Uuid id;
    BossBarOperation operation;
};
struct ActionBar {
    HudText text;
};
struct Title {
    HudText text;
};
struct Subtitle {
    HudText text;
};
struct TitleTimes {
    std::int32_t fade_in = 0, stay = 0, fade_out = 0;
};
struct ClearTitles {
    bool reset = false;
};
struct TabListText {
    HudText header, footer;
};
struct PlayerInfoUpdate {
    std::vector<PlayerInfoEntry> entries;
};
struct PlayerInfoRemove {
    std::vector<Uuid> ids;
};
struct ChatLine {
    HudText text;
    ChatLineSource source = ChatLineSource::System;
};
struct ShowDialog {
    std::unique_ptr<ServerDialog> dialog;
};
struct ClearDialog {};
struct PauseDialogs {
    std::unique_ptr<ServerDialog> dialog;  // none when empty
};
struct LevelEntered {};
struct ConfigurationEntered {};
struct ServerOnlineMode {
    bool online_mode = false;
};
struct TeamUpdate {
    std::string name;
    TeamChange change;
};
struct Scoreboard {
    ScoreboardChange change;
};
}  // namespace hud

// In kind order 0 to 17.
using HudEvent =
    std::variant<hud::BossBar, hud::ActionBar, hud::Title, hud::Subtitle, hud::TitleTimes,
                 hud::ClearTitles, hud::TabListText, hud::PlayerInfoUpdate, hud::PlayerInfoRemove,
                 hud::ChatLine, hud::ShowDialog, hud::ClearDialog, hud::PauseDialogs,
                 hud::LevelEntered, hud::ConfigurationEntered, hud::ServerOnlineMode,
                 hud::TeamUpdate, hud::Scoreboard>;

// Where the proxy's HUD events go: the network thread wraps each one in the
// game thread's screen message. A send whose receiver is gone drops it.
using HudSink = std::function<void(std::unique_ptr<HudEvent>)>;

}  // namespace client_net::proxy
