#pragma once
// The GUI as the game state's input and frame steps reach it: the menus'
// state with its queue of actions for the game state to run, the settings
// copy their pages edit, and the open widget screen.

#include "client-net/net_types.hpp"
#include "client/fonts/item_icons.hpp"
#include "client/gui/gui_key.hpp"
#include "client/gui/text_measure.hpp"
#include "client/menus/menu_state.hpp"
#include "client/menus/widget_screen.hpp"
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

namespace client_net::proxy {
struct HudEvent;
}

namespace client::gui {
class GameGuiInput;
class GuiFrameBuilder;
}  // namespace client::gui

namespace client::shell {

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
    ShellGui(ShellGui&&) noexcept;
    ShellGui& operator=(ShellGui&&) noexcept;
    ~ShellGui();

    // The menus: the pause list, the chat line and log, the settings pages
    // and the inventory window, with their own action queue.
    menus::MenuState menu;
    // The copy the settings pages edit; the menu state points into it, so
    // it lives on the heap and moves with the GUI.
    std::unique_ptr<Settings> edited;
    bool tab_held = false;  // the player list shows while Tab is held
    bool control_held = false;
    // The inventory slots' icons: empty, and reading nothing, until the
    // resource layers are open.
    fonts::ItemIconCache icons;
    Clipboard* clipboard = nullptr;
    std::optional<std::string> local_name;
    // Bumped whenever what the GUI shows changes.
    std::uint64_t changes = 0;
    // The inventory and GUI changes the menus' slots and status were fed at.
    std::optional<std::pair<std::uint64_t, std::uint64_t>> fed_inventory;

    // The open widget screen: a server dialog, the death screen, its quit
    // confirmation or the waiting screen. Keys, clicks and text go to it
    // before the menus; the game GUI's frame draws it.
    std::optional<menus::WidgetScreen> screen;
    // The game GUI's fonts and language table once it draws the screen;
    // until then screens measure without fonts.
    gui::GuiTextState* text = nullptr;
    // The game GUI, when it exists: its HUD draws the chat, so the chat's
    // scrolling and clicks are its.
    gui::GameGuiInput* game = nullptr;
    gui::GuiTextState no_fonts;
    std::uint32_t screen_keys = 0;  // Escape, Enter and Space held on the screen
    std::optional<std::chrono::steady_clock::time_point> last_press;
    // Bumped whenever what the screen shows changes.
    std::uint64_t screen_changes = 0;

    // 0 none, 1 the pause menu, 2 the chat line, 3 settings, 4 the inventory.
    std::uint8_t menu_kind() const { return static_cast<std::uint8_t>(menu.mode); }
    gui::GuiTextState& text_state() { return text != nullptr ? *text : no_fonts; }
};

// The settings pages start from the live settings whenever they are not
// being edited.
void sync_edited_settings(ShellGui& gui, const Settings& live);

// A key of the GUI; the action it answers with, if any.
std::optional<menus::MenuAction> gui_key_input(ShellGui& gui, GuiKey key, bool pressed,
                                               std::chrono::steady_clock::time_point now);
// Typed or pasted text into the focused text field of the screen, else
// into the chat line.
void gui_text_input(ShellGui& gui, std::string_view text, std::chrono::steady_clock::time_point now,
                    bool pasted = false);
std::optional<menus::MenuAction> gui_mouse_button(ShellGui& gui, bool pressed,
                                                  std::chrono::steady_clock::time_point now);
void gui_scroll(ShellGui& gui, float steps);
void gui_cursor_moved(ShellGui& gui, float x, float y);

// The clock screens stamp their text fields' edits with: seconds since the
// menus began.
double gui_seconds(const ShellGui& gui, std::chrono::steady_clock::time_point now);
// Opens a widget screen in place of any other; the open menu closes (an
// open inventory is closed on the server too).
void open_widget_screen(ShellGui& gui, menus::WidgetScreen screen);
// The death screen; without the game GUI to draw it, a respawn request.
void show_death_screen(ShellGui& gui, std::string_view message);
// The player is back: the death screen and its confirmation close.
void drop_death_screens(ShellGui& gui);
// The server's dialog events: a dialog shown or cleared, the pause menu's
// dialog entry; entering a level or the configuration closes any screen.
// True when the event was the screens' alone.
bool apply_screen_event(ShellGui& gui, client_net::proxy::HudEvent& event,
                        std::chrono::steady_clock::time_point now);
// Puts the open widget screen into the frame's screen slot (or empties
// it) and has it drawn again when it changed.
void attach_widget_screen(ShellGui& gui, gui::GuiFrameBuilder& frame);
// True when the controls screen was waiting for a key and took it.
bool capture_binding_key(ShellGui& gui, std::string_view name);
// What the inventory window and the status bar show: the inventory's
// slots (indexed like the player inventory), the carried stack, health,
// food and the selected hotbar slot.
void feed_inventory(ShellGui& gui, std::span<const std::optional<client_net::ItemView>> slots,
                    const std::optional<client_net::ItemView>& carried, float health,
                    std::int32_t food, std::uint8_t selected);
// A chat or system text into the menus' chat log (when the menus, not the
// game GUI, draw the chat).
void push_chat_line(ShellGui& gui, std::string_view text,
                    std::chrono::steady_clock::time_point now);

}  // namespace client::shell
