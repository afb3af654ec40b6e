#pragma once
// The main thread's record of the client's own menus: which menu is open
// (one mode, no stack), the pause list's selection and hover, the chat line
// and log, the actions handed back to the frame loop, the cached menu
// layers and the window metrics; and the input that drives them.

#include "client/fonts/item_models.hpp"
#include "client/fonts/legacy_hud.hpp"
#include "client/gui/gui_key.hpp"
#include "client/gui/rect_pipeline.hpp"
#include "client/menus/chat_line.hpp"
#include "client/menus/chat_log.hpp"
#include "client/menus/gui_scale.hpp"
#include "client/menus/settings_fields.hpp"

#include "client-net/text/dialog.hpp"

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace client::menus {

enum class MenuMode : std::uint8_t {
    Playing = 0,
    Pause = 1,
    Chat = 2,
    Settings = 3,
    Inventory = 4
};

using gui::GuiKey;

namespace menu_action {
struct Quit {
    bool operator==(const Quit&) const = default;
};
struct SendChat {
    std::string text;
    bool operator==(const SendChat&) const = default;
};
// The edited settings copy is to be applied; the frame loop takes it from
// the settings screen's record.
struct ApplySettings {
    bool operator==(const ApplySettings&) const = default;
};
struct InventoryClick {
    bool on_slot = false;
    std::uint16_t slot = 0;
    std::uint8_t button = 0;
    bool shift = false;
    bool operator==(const InventoryClick&) const = default;
};
struct CloseContainer {
    bool operator==(const CloseContainer&) const = default;
};
struct DialogCustomAction {
    std::string id;
    std::vector<std::uint8_t> payload;  // the tag id and the NBT payload, or one 0 byte
    bool operator==(const DialogCustomAction&) const = default;
};
struct Respawn {
    bool operator==(const Respawn&) const = default;
};
struct OpenUrl {
    std::string url;
    bool operator==(const OpenUrl&) const = default;
};
struct CopyToClipboard {
    std::string text;
    bool operator==(const CopyToClipboard&) const = default;
};
}  // namespace menu_action
using MenuAction =
    std::variant<menu_action::Quit, menu_action::SendChat, menu_action::ApplySettings,
                 menu_action::InventoryClick, menu_action::CloseContainer,
                 menu_action::DialogCustomAction, menu_action::Respawn, menu_action::OpenUrl,
                 menu_action::CopyToClipboard>;

enum class MenuLayer : std::uint8_t { Crosshair = 0, Status = 1, Chat = 2, Menu = 3, Debug = 4 };
inline constexpr std::size_t menu_layer_count = 5;

// One cached batch of the menu text path.
struct GuiLayer {
    std::vector<gui::GuiRectInstance> quads;
    bool valid = false;
    bool dirty = false;
};

// A piece of a flattened label in its colour.
struct MenuTextPart {
    std::string text;
    std::uint32_t argb = 0xFFFFFFFF;
    bool operator==(const MenuTextPart&) const = default;
};

struct PauseDialog {
    std::shared_ptr<const client_net::Dialog> dialog;
    std::vector<MenuTextPart> label;
};

struct WindowMetrics {
    std::uint32_t window_width = 0, window_height = 0;
    GuiMetrics gui;
};

inline fonts::ItemSlotView empty_slot() {
    fonts::ItemSlotView slot;
    slot.count = 0;
    return slot;
}

struct MenuState final {
    MenuState();
    // Moved, never copied: it holds the queue of the player's actions.
    MenuState(const MenuState&) = delete;
    MenuState(MenuState&&) noexcept;
    MenuState& operator=(const MenuState&) = delete;
    MenuState& operator=(MenuState&&) noexcept;
    ~MenuState();

    MenuMode mode = MenuMode::Playing;
    std::optional<std::uint64_t> pause_selected, pause_hovered;
    bool pause_has_dialog_entry = false;

    const gui::MenuFont* font = nullptr;
    ChatLog chat_log;
    ChatLineEditor chat_line;
    std::deque<MenuAction> pending_actions;
    std::array<GuiLayer, menu_layer_count> layers;

    std::optional<std::uint64_t> inventory_hovered;
    std::vector<fonts::ItemSlotView> slots = std::vector<fonts::ItemSlotView>(46, empty_slot());
    std::optional<fonts::ItemSlotView> carried;
    bool inventory_icons_dirty = false;
    fonts::PlayerStatusView status;  // what the legacy status bar shows

    SettingsScreenState settings_screen;
    // The edited copy of the settings, owned by the client's start-up code.
    SettingsFields settings;

    std::optional<PauseDialog> pause_dialog;
    // A dialog the pause list's entry asks for, for the GUI to open.
    std::shared_ptr<const client_net::Dialog> pending_screen;

    bool metrics_known = false;
    WindowMetrics metrics;
    std::uint32_t gui_scale_setting = 0;
    bool cursor_known = false;
    float cursor_x = 0, cursor_y = 0;

    MenuClock::time_point start_time{};
    std::optional<MenuClock::time_point> opening_key_time;
    GuiKey opening_key = GuiKey::Escape;
    std::uint32_t held_keys = 0;
    float chat_wheel_fraction = 0;
    std::uint32_t click_count = 0;  // UI click sounds due
    bool hud_visible = true, debug_visible = false, shift_held = false;
};

MenuState new_menu_state(const gui::MenuFont* font, MenuClock::time_point start_time);

// The chat clock: milliseconds since the state began, in 50 ms ticks.
std::uint64_t chat_tick(const MenuState& state, MenuClock::time_point now);

void mark_dirty(MenuState& state, MenuLayer layer);
void mark_all_dirty(MenuState& state);

void queue_menu_action(MenuState& state, MenuAction action);
std::optional<MenuAction> take_menu_action(MenuState& state);

// The GUI size in use: the window's when known, else the 854 x 480 default.
GuiMetrics menu_gui_metrics(const MenuState& state);
void set_window_metrics(MenuState& state, WindowMetrics metrics);
void set_cursor(MenuState& state, float x, float y);
// The cursor in GUI pixels, when both it and the window are known.
std::optional<GuiPoint> menu_cursor(const MenuState& state);

void open_pause_menu(MenuState& state);
void close_menu(MenuState& state);
// Opens the chat line holding `text` (a server's suggested command).
void open_chat_with_text(MenuState& state, std::string_view text, MenuClock::time_point when);

// The entry at a position of the pause list: back to the game, the
// server's dialog (when there is one), settings, disconnect.
std::optional<MenuAction> run_pause_menu_entry(MenuState& state, std::uint64_t position);
std::size_t pause_entry_count(const MenuState& state);
void set_menu_dialog(MenuState& state, std::optional<PauseDialog> dialog);

std::optional<MenuAction> menu_key_input(MenuState& state, GuiKey key, bool pressed,
                                         MenuClock::time_point now);
// Typed text for the chat line.
void menu_text_input(MenuState& state, std::string_view text, MenuClock::time_point now);
void menu_hit_test(MenuState& state);
std::optional<MenuAction> menu_click(MenuState& state, bool pressed);
void menu_scroll(MenuState& state, float steps);

// The pause list's geometry, shared by the hit test and the drawing.
struct PauseLayout {
    std::int32_t left = 0;  // the column's left edge; buttons start 4 to the right
    std::int32_t top = 0;   // the first button's top
    std::int32_t title_top = 40;
    std::size_t entries = 3;
};
PauseLayout pause_layout(std::int32_t gui_width, std::int32_t gui_height, std::size_t entries);

}  // namespace client::menus
