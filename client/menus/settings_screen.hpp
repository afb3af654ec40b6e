#pragma once
// The settings screen: five pages of sliders, switches, page buttons and key
// bindings laid out from row tables, with a scrolling list and its bar,
// keyboard and mouse navigation, key capture for bindings, and drawing.
//
// The edited settings copy belongs to the client's start-up code; the
// screen reaches its fields through `SettingsFields`, made from any record
// with the client's option names by `settings_fields`.

#include "client/fonts/menu_draw.hpp"
#include "client/menus/menu_state.hpp"
#include "client/menus/settings_fields.hpp"
#include "client/menus/settings_options.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace client::menus {

enum class ItemType : std::uint8_t {
    Done = 0,
    PageButton = 1,
    Slider = 2,
    Switch = 3,
    BindingKey = 4,
    BindingReset = 5,
    ResetAll = 6,
};

struct SettingsItem {
    std::int32_t x = 0, y = 0, width = 0, height = 0;
    ItemType type = ItemType::Done;
    std::uint8_t kind = 0;
    bool scrolls = false;
};

// Bits of the result of a settings action.
inline constexpr std::uint32_t settings_changed = 0x1;
inline constexpr std::uint32_t settings_click_sound = 0x100;
inline constexpr std::uint32_t settings_leave = 0x10000;

std::vector<SettingsItem> settings_page_items(float scroll, SettingsPage page,
                                              std::int32_t gui_width, std::int32_t gui_height);
std::optional<std::uint64_t> settings_hit_item(float scroll, SettingsPage page,
                                               std::int32_t gui_width, std::int32_t gui_height,
                                               std::int32_t x, std::int32_t y);

struct SettingsList {
    std::int32_t visible = 0;  // V: the list area's height
    std::int32_t content = 0;  // C
    std::int32_t max_scroll = 0;
};
SettingsList settings_list(SettingsPage page, std::int32_t gui_height);
struct Scrollbar {
    std::int32_t x = 0, y = 33, width = 6, height = 0;
    std::int32_t thumb_top = 0, thumb_height = 0, free_track = 0;
};
std::optional<Scrollbar> settings_scrollbar(float scroll, SettingsPage page, std::int32_t gui_width,
                                            std::int32_t gui_height);

std::string_view settings_page_title(SettingsPage page);
bool settings_item_enabled(ItemType type, std::uint8_t kind, const SettingsFields& settings);
std::string settings_item_label(const SettingsItem& item, const SettingsFields& settings);

std::uint32_t settings_activate_item(SettingsScreenState& state, ItemType type, std::uint8_t kind,
                                     std::uint32_t window_width, std::uint32_t window_height,
                                     const SettingsFields& settings, bool shift);
void settings_move_selection(SettingsScreenState& state, std::int32_t gui_width,
                             std::int32_t gui_height, int direction, bool wrap);
bool settings_step_slider(SettingsScreenState& state, std::int32_t gui_width,
                          std::int32_t gui_height, const SettingsFields& settings, int direction);

// ---- with the menu state -----------------------------------------------------

// Finishes every settings action: a change queues ApplySettings (replacing
// one still pending) and re-fits the GUI to a new scale; the click bit
// counts a click sound; the leave bits go back to the pause menu.
void after_settings_action(MenuState& state, std::uint32_t flags);
// A pressed key's window name, before anything else sees it: true when the
// binding capture took it.
bool capture_binding_key(MenuState& state, std::string_view key_name);
void settings_key_input(MenuState& state, GuiKey key, bool repeat);
void settings_click(MenuState& state, bool pressed);
void settings_hit_test(MenuState& state);
void settings_scroll(MenuState& state, float steps);
// Resets the page state; the pause menu opens the screen on page Main.
void reset_settings_page(SettingsScreenState& state);

struct SettingsSprites {
    const fonts::GuiAtlasSprite* button = nullptr;
    const fonts::GuiAtlasSprite* button_highlighted = nullptr;
    const fonts::GuiAtlasSprite* button_disabled = nullptr;
    const fonts::GuiAtlasSprite* slider = nullptr;
    const fonts::GuiAtlasSprite* slider_handle = nullptr;
    const fonts::GuiAtlasSprite* slider_handle_highlighted = nullptr;
    const fonts::GuiAtlasSprite* scroller = nullptr;
    const fonts::GuiAtlasSprite* scroller_background = nullptr;
};
// Draws the list items (pass true) or the fixed ones (pass false); true
// when a label is wider than its button and so glides inside it, at the
// place `now` (seconds) gives.
bool draw_settings_screen(const MenuState& state, gui::MenuTextBatch& batch,
                          const gui::MenuFont& font, const SettingsSprites& sprites, bool list_pass,
                          double now = 0);

}  // namespace client::menus
