#pragma once
// What the HUD shows that the server or the game changes over time: the
// scoreboard, chat, titles, the action bar, boss bars, the hearts' blink
// and the held item's name. Events from the network side change it, GUI
// ticks (20 a second) count its timed texts down, and each frame the HUD is
// composed from it into slots 0 to 7, each element told whether its inputs
// are unchanged since it last drew so that it can reuse its geometry.

#include "client-net/proxy/hud_event.hpp"
#include "client/gui/change_stamp.hpp"
#include "client/gui/gui_renderer.hpp"
#include "client/gui/hud_chat.hpp"
#include "client/gui/hud_math.hpp"
#include "client/gui/hud_text.hpp"
#include "client/gui/scoreboard.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace client::gui {

struct HudBossBar {
    Uuid uuid;
    HudText name;
    std::uint8_t colour = 0;   // 0 pink … 6 white; others draw white
    std::uint8_t overlay = 0;  // 0 plain, 1 to 4 six, ten, twelve, twenty notches
    float progress_from = 0;
    float progress_to = 0;
    MonotonicTime changed_at;
};

enum class StatusKind : std::uint8_t { Normal = 0, Shaking = 1, Hidden = 2 };

// What the status-bar element draws; equal snapshots draw the same.
struct StatusSnapshot {
    StatusKind kind = StatusKind::Normal;
    std::uint64_t heart_seed = 0;
    std::int32_t health = 0;
    std::int32_t display_health = 0;
    std::int32_t food = 0;
    bool blinking = false;
    std::optional<std::string> held_name;
    bool custom_name = false;
    std::int32_t name_alpha = 0;
    std::uint8_t selected_slot = 0;
    std::array<std::optional<SlotDecoration>, 10> items;  // hotbar 0-8, offhand
    bool show_hotbar = false;
    bool operator==(const StatusSnapshot&) const = default;
};

// The last inputs each element drew from.
struct HudElementCaches {
    std::optional<StatusSnapshot> status;
    std::optional<std::pair<std::uint64_t, std::vector<std::int32_t>>> boss;
    std::optional<std::pair<std::optional<std::string>, std::uint64_t>> sidebar_key;
    bool sidebar_shown = false;
    std::optional<std::pair<std::uint64_t, std::int32_t>> action_bar;
    std::optional<std::tuple<std::uint64_t, std::uint64_t, std::int32_t>> title;
    std::optional<std::uint64_t> tab_list;
};

struct HudState {
    HudState();
    HudState(const HudState&);
    HudState& operator=(const HudState&);
    HudState(HudState&&) noexcept;
    HudState& operator=(HudState&&) noexcept;
    ~HudState();

    HudScoreboard scoreboard;
    std::optional<HudText> action_bar;
    std::uint64_t action_bar_stamp = change_stamp();
    std::int32_t action_bar_ticks = 0;
    std::optional<HudText> title, subtitle;
    std::uint64_t title_stamp = change_stamp();
    std::uint64_t subtitle_stamp = change_stamp();
    std::int32_t title_ticks = 0;
    std::int32_t fade_in = 10, stay = 70, fade_out = 20;
    HudChat chat;
    std::uint64_t chat_stamp = change_stamp();
    std::vector<HudBossBar> boss_bars;  // in arrival order, drawn top to bottom
    std::uint64_t boss_stamp = change_stamp();
    std::uint64_t tick_count = 0;
    std::uint8_t game_mode = 0;  // 0 survival, 1 creative, 2 adventure, 3 spectator
    std::int32_t last_health = 20;
    std::int32_t display_health = 20;
    MonotonicTime last_health_time;
    std::uint64_t blink_until = 0;
    std::optional<std::string> held_name;
    std::int32_t held_name_ticks = 0;
    HudElementCaches caches;
    std::vector<std::int32_t> boss_widths;  // this frame's
};

HudState new_hud_state(MonotonicTime now);

// Applies one event of the network side; `chat_open` keeps a scrolled-up
// chat where it is. Dialog kinds (10 to 13) are the screens' and change
// nothing here.
void apply_hud_event(HudState& state, client_net::proxy::HudEvent event, GuiTextState& text,
                     MonotonicTime now, bool chat_open);
// One GUI tick.
void tick_hud(HudState& state, const std::optional<std::string>& held_name);

// What the HUD draws besides its own elements: the sprites and the text.
struct HudDrawing {
    GuiTextState& text;
    TextureRegistry* registry = nullptr;  // player heads of the tab list
};

// The HUD of one frame into slots 0 to 7; the closed chat is left out
// while the chat is open, which is drawn apart (slot 8).
void compose_hud(HudState& state, HudLayers& layers, HudDrawing drawing, const HudInput& input,
                 float partial_tick, MonotonicTime now);

// The health shown as whole hearts and the title's and action bar's alphas
// at a fraction of the current tick; exposed for their tables.
StatusSnapshot status_snapshot(HudState& state, const HudInput& input, MonotonicTime now);
std::optional<std::int32_t> title_alpha(const HudState& state, float partial_tick);
std::optional<std::int32_t> action_bar_alpha(const HudState& state, float partial_tick);

}  // namespace client::gui
