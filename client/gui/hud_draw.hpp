#pragma once
// The HUD elements over the hotbar and at the top of the screen: the
// hotbar with hearts, food and the experience bar's background and the
// held item's name; the boss bars; the action-bar text; the title and
// subtitle. Each builds its geometry from scratch into the draw list.

#include "client/gui/draw_list.hpp"
#include "client/gui/hud_state.hpp"

#include <cstdint>
#include <span>
#include <string_view>

namespace client::gui {

void draw_status_bars(GuiDrawList& list, GuiTextState& text, const StatusSnapshot& status,
                      std::int32_t gui_width, std::int32_t gui_height);
void draw_boss_bar_list(const HudState& state, GuiDrawList& list, GuiTextState& text,
                        std::span<const std::int32_t> widths, std::int32_t gui_width,
                        std::int32_t gui_height);
void draw_boss_bar_sprites(GuiDrawList& list, std::int32_t x, std::int32_t y, std::int32_t width,
                           std::string_view colour, std::string_view kind,
                           std::optional<std::string_view> overlay);
void draw_action_bar(const HudState& state, GuiDrawList& list, GuiTextState& text,
                     std::int32_t alpha, std::int32_t gui_width, std::int32_t gui_height);
void draw_title(const HudState& state, GuiDrawList& list, GuiTextState& text, std::int32_t alpha,
                std::int32_t gui_width, std::int32_t gui_height);

// The colour and notch names of a boss bar's sprites.
std::string_view boss_bar_colour_name(std::uint8_t colour);
std::optional<std::string_view> boss_bar_overlay_name(std::uint8_t overlay);

}  // namespace client::gui
