#pragma once
// The GUI as the game state's input and frame steps reach it, and the
// interface actions it queues. Until the menus are built this is the
// client's own small GUI: the pause menu (Escape), the chat line (T and /,
// Enter sends, Escape closes), the debug overlay (F3) and hiding the HUD (F1).

#include "client-net/messages.hpp"
#include "client/shell/settings.hpp"

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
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

enum class GuiKey : std::uint8_t {
    escape = 0,
    enter = 1,
    backspace = 2,
    del = 3,
    tab = 4,
    left = 5,
    right = 6,
    up = 7,
    down = 8,
    home = 9,
    end = 10,
    page_up = 11,
    page_down = 12,
    f1 = 13,
    f3 = 14,
    open_chat = 15,
    open_command = 16,
    space = 17,
    select_all = 18,
    copy = 19,
    cut = 20,
};

struct ShellGui {
    // 0 none, 1 and 3 menus, 2 the chat line, 4 the inventory.
    std::uint8_t menu_kind = 0;
    bool overlay_shown = false;  // F3
    bool hud_hidden = false;     // F1
    bool tab_held = false;       // the player list shows while Tab is held
    std::string chat_draft;
    bool shift_held = false, control_held = false;
    bool cursor_known = false;
    float cursor_x = 0, cursor_y = 0;
    std::uint32_t click_sounds = 0;
    std::deque<UiAction> actions;
    Clipboard* clipboard = nullptr;
    std::optional<std::string> local_name;
    // Bumped whenever what the GUI shows changes.
    std::uint64_t changes = 0;
};

// A key of the GUI; the action it answers with, if any.
std::optional<UiAction> gui_key_input(ShellGui& gui, GuiKey key, bool pressed);
// Typed text into the focused field (the chat line).
void gui_text_input(ShellGui& gui, std::string_view text);
// Pasted text into the focused field or the chat line.
void chat_text_input(ShellGui& gui, std::string_view text);
std::optional<UiAction> gui_mouse_button(ShellGui& gui, bool pressed);
void gui_scroll(ShellGui& gui, float steps);
// True when the controls screen was waiting for a key and took it.
bool capture_binding_key(ShellGui& gui, std::string_view name);

}  // namespace client::shell
