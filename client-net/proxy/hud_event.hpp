#pragma once
// The HUD and screen updates the proxy decodes from the server's stream.

#include "client-net/text/dialog.hpp"
#include "client-net/text/rich_text.hpp"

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
    RichText name;
    float progress = 0;
    std::uint8_t colour = 0, overlay = 0, flags = 0;
};
struct Remove {};
struct Progress {
    float progress = 0;
};
struct Name {
    RichText name;
};
struct Style {
    std::uint8_t colour = 0, overlay = 0;
};
struct Flags {
    std::uint8_t flags = 0;
};
}  // namespace boss_bar
using BossBarOperation = std::variant<boss_bar::Add, boss_bar::Remove, boss_bar::Progress,
                                      boss_bar::Name, boss_bar::Style, boss_bar::Flags>;

struct PlayerSkinRef {
    std::string url;
    bool slim = false;
};
struct PlayerProfile {
    Uuid id;
    std::string name;
    std::optional<PlayerSkinRef> skin;
};
struct DisplayNameCleared {};
struct PlayerInfoEntry {
    Uuid id;
    std::optional<PlayerProfile> profile;
    std::optional<std::int32_t> game_mode;
    std::optional<bool> listed;
    std::optional<std::int32_t> latency;
    // Unchanged (monostate), cleared, or a new name.
    std::variant<std::monostate, DisplayNameCleared, RichText> display_name;
    std::optional<std::int32_t> list_order;
    std::optional<bool> show_hat;
};

enum class ChatLineSource : std::uint8_t { System = 0, Player = 1, Disguised = 2 };

struct TeamParameters {
    RichText display_name, prefix, suffix;
    std::uint8_t name_tag_visibility = 0;
    std::optional<std::uint32_t> colour;
};
namespace team {
struct Set {
    std::unique_ptr<TeamParameters> parameters;
    std::optional<std::vector<std::string>> players;
};
struct Remove {};
struct AddPlayers {
    std::vector<std::string> players;
};
struct RemovePlayers {
    std::vector<std::string> players;
};
}  // namespace team
using TeamChange = std::variant<team::Set, team::Remove, team::AddPlayers, team::RemovePlayers>;

namespace number_format {
struct Blank {};
struct Styled {
    SpanStyle style;
};
struct Fixed {
    RichText text;
};
}  // namespace number_format
using NumberFormat =
    std::variant<number_format::Blank, number_format::Styled, number_format::Fixed>;

namespace scoreboard {
struct Objective {
    std::string name;
    RichText display;
    bool hearts = false;
    std::optional<NumberFormat> number_format;
};
struct RemoveObjective {
    std::string name;
};
struct DisplaySlot {
    std::int32_t slot = 0;
    std::string objective;
};
struct SetScore {
    std::string owner, objective;
    std::int32_t value = 0;
    std::optional<RichText> display;
    std::optional<NumberFormat> number_format;
};
struct ResetScore {
    std::string owner;
    std::optional<std::string> objective;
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
    RichText text;
};
struct Title {
    RichText text;
};
struct Subtitle {
    RichText text;
};
struct TitleTimes {
    std::int32_t fade_in = 0, stay = 0, fade_out = 0;
};
struct ClearTitles {
    bool reset = false;
};
struct TabListText {
    RichText header, footer;
};
struct PlayerInfoUpdate {
    std::vector<PlayerInfoEntry> entries;
};
struct PlayerInfoRemove {
    std::vector<Uuid> ids;
};
struct ChatLine {
    RichText text;
    ChatLineSource source = ChatLineSource::System;
};
struct ShowDialog {
    std::unique_ptr<Dialog> dialog;
};
struct ClearDialog {};
struct PauseDialogs {
    std::unique_ptr<Dialog> dialog;  // none when empty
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
using HudEventVariant =
    std::variant<hud::BossBar, hud::ActionBar, hud::Title, hud::Subtitle, hud::TitleTimes,
                 hud::ClearTitles, hud::TabListText, hud::PlayerInfoUpdate, hud::PlayerInfoRemove,
                 hud::ChatLine, hud::ShowDialog, hud::ClearDialog, hud::PauseDialogs,
                 hud::LevelEntered, hud::ConfigurationEntered, hud::ServerOnlineMode,
                 hud::TeamUpdate, hud::Scoreboard>;

// Moved and destroyed out of line (in hud_event.cpp), as the messages that
// carry it are, and made there from each kind: inline, every file that makes
// one would weigh the variant's converting constructor over all eighteen
// kinds and expand the kind's move. Read and visited as the variant it is.
struct HudEvent : HudEventVariant {
    using HudEventVariant::HudEventVariant;
    HudEvent(hud::BossBar&&) noexcept;
    HudEvent(hud::ActionBar&&) noexcept;
    HudEvent(hud::Title&&) noexcept;
    HudEvent(hud::Subtitle&&) noexcept;
    HudEvent(hud::TitleTimes&&) noexcept;
    HudEvent(hud::ClearTitles&&) noexcept;
    HudEvent(hud::TabListText&&) noexcept;
    HudEvent(hud::PlayerInfoUpdate&&) noexcept;
    HudEvent(hud::PlayerInfoRemove&&) noexcept;
    HudEvent(hud::ChatLine&&) noexcept;
    HudEvent(hud::ShowDialog&&) noexcept;
    HudEvent(hud::ClearDialog&&) noexcept;
    HudEvent(hud::PauseDialogs&&) noexcept;
    HudEvent(hud::LevelEntered&&) noexcept;
    HudEvent(hud::ConfigurationEntered&&) noexcept;
    HudEvent(hud::ServerOnlineMode&&) noexcept;
    HudEvent(hud::TeamUpdate&&) noexcept;
    HudEvent(hud::Scoreboard&&) noexcept;
    HudEvent(HudEvent&&) noexcept;
    HudEvent& operator=(HudEvent&&) noexcept;
    ~HudEvent();
};

// Where the proxy's HUD events go: the network thread wraps each one in the
// game thread's screen message. A send whose receiver is gone drops it.
using HudSink = std::function<void(std::unique_ptr<HudEvent>)>;

}  // namespace client_net::proxy
