#pragma once
// The GUI as the game state's input and frame steps reach it: the menus'
// state, the settings copy their pages edit, and the interface actions the
// game state runs.

#include "client-net/messages.hpp"
#include "client/menus/menu_state.hpp"
#include "client/shell/settings.hpp"

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace client::shell {

namespace ui_action {
struct Quit {};
struct SendChat {
    client_net::game_command::SendChat command;
};
struct ApplySettings {
    std::unique_ptr<Settings> settings;
};
struct InventoryClick {
    client_net::game_command::InventoryClick command;
};
struct CloseInventory {};
struct WindowAction {
    client_net::game_command::CustomClickAction command;
};
struct Respawn {};
struct OpenLink {
    std::string link;
};
struct CopyToClipboard {
    std::string text;
};
}  // namespace ui_action

// What screens, buttons and text clicks ask of the game state.
using UiAction =
    std::variant<ui_action::Quit, ui_action::SendChat, ui_action::ApplySettings,
                 ui_action::InventoryClick, ui_action::CloseInventory, ui_action::WindowAction,
                 ui_action::Respawn, ui_action::OpenLink, ui_action::CopyToClipboard>;

// The system clipboard, as the window has it.
class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual std::optional<std::string> text() = 0;
    virtual bool set_text(const std::string& text) = 0;
};

using GuiKey = gui::GuiKey;

struct ShellGui {
    ShellGui();
    ShellGui(ShellGui&&) noexcept = default;
    ShellGui& operator=(ShellGui&&) noexcept = default;

    // The menus: the pause list, the chat line and log, the settings pages
    // and the inventory window, with their own action queue.
    menus::MenuState menu;
    // The copy the settings pages edit; the menu state points into it, so
    // it lives on the heap and moves with the GUI.
    std::unique_ptr<Settings> edited;
    bool tab_held = false;  // the player list shows while Tab is held
    bool control_held = false;
    std::deque<UiAction> actions;
    Clipboard* clipboard = nullptr;
    std::optional<std::string> local_name;
    // Bumped whenever what the GUI shows changes.
    std::uint64_t changes = 0;
    // The inventory and GUI changes the menus' slots and status were fed at.
    std::optional<std::pair<std::uint64_t, std::uint64_t>> fed_inventory;

    // 0 none, 1 the pause menu, 2 the chat line, 3 settings, 4 the inventory.
    std::uint8_t menu_kind() const { return static_cast<std::uint8_t>(menu.mode); }
};

// The settings pages start from the live settings whenever they are not
// being edited.
void sync_edited_settings(ShellGui& gui, const Settings& live);

// A key of the GUI; the action it answers with, if any.
std::optional<UiAction> gui_key_input(ShellGui& gui, GuiKey key, bool pressed,
                                      std::chrono::steady_clock::time_point now);
// Typed or pasted text into the chat line.
void gui_text_input(ShellGui& gui, std::string_view text,
                    std::chrono::steady_clock::time_point now);
std::optional<UiAction> gui_mouse_button(ShellGui& gui, bool pressed);
void gui_scroll(ShellGui& gui, float steps);
// True when the controls screen was waiting for a key and took it.
bool capture_binding_key(ShellGui& gui, std::string_view name);
// What the inventory window and the status bar show: the inventory's
// slots (indexed like the player inventory), the carried stack, health,
// food and the selected hotbar slot.
void feed_inventory(ShellGui& gui, std::span<const std::optional<client_net::ItemView>> slots,
                    const std::optional<client_net::ItemView>& carried, float health,
                    std::int32_t food, std::uint8_t selected);
// The menus' queued actions as the game state runs them.
void take_menu_actions(ShellGui& gui);

}  // namespace client::shell
