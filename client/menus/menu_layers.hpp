#pragma once
// The menu text path's layers, rebuilt once a frame only where they
// changed: the crosshair, the closed chat log, the menu of the current mode
// (pause list, chat line, settings) and the debug columns.

#include "client/fonts/item_icons.hpp"
#include "client/menus/inventory.hpp"
#include "client/menus/pause_menu.hpp"
#include "client/menus/settings_screen.hpp"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace client::menus {

struct MenuSprites {
    const fonts::GuiAtlasSprite* crosshair = nullptr;
    const fonts::GuiAtlasSprite* menu_background = nullptr;  // the settings screen's tile
    const fonts::GuiAtlasSprite* list_background = nullptr;
    const fonts::GuiAtlasSprite* header_separator = nullptr;
    const fonts::GuiAtlasSprite* footer_separator = nullptr;
    PauseSprites pause;
    SettingsSprites settings;
    InventorySprites inventory;
    const fonts::LegacyHudSprites* legacy_hud = nullptr;
};

struct MenuFrame {
    MenuClock::time_point now{};
    std::uint32_t window_width = 0, window_height = 0;
    bool crosshair_wanted = true;
    std::span<const std::string> debug_left, debug_right;
    // Names the hovered item in the inventory; no tooltip without it.
    fonts::ItemIconCache* icons = nullptr;
    gui::GuiAtlas* icon_area = nullptr;  // where new slot icons are placed
};

// What the frame changed, one bit per layer (bit = MenuLayer value).
using LayerBits = std::uint8_t;

struct MenuLayerCache {
    std::optional<std::uint64_t> chat_deadline;
    bool chat_blink_phase = false;
    bool settings_label_scrolls = false;
    std::vector<std::string> debug_left, debug_right;
    std::vector<std::uint32_t> debug_widths;
    std::vector<std::uint32_t> debug_left_widths;
    bool new_gui_active = false;  // the GUI draw list draws crosshair and chat itself
};

LayerBits draw_menu_screen(MenuState& state, MenuLayerCache& cache, const gui::MenuFont& font,
                           const MenuSprites& sprites, std::array<float, 4> solid_uv,
                           const MenuFrame& frame);

// The chat line at the bottom: its box, the visible part of the text and
// the caret.
void draw_chat_line(gui::MenuTextBatch& batch, const gui::MenuFont& font,
                    const ChatLineEditor& line, std::int32_t gui_width, std::int32_t gui_height,
                    bool blink_on);

}  // namespace client::menus
