#pragma once
// Where keys, typed and pasted text, left clicks, wheel steps, HUD events
// and server texts go: to the game GUI while it has a screen open, else to
// the client's own menus. The game GUI's answers become client actions for
// the window shell to run.

#include "client-net/proxy/hud_event.hpp"
#include "client/gui/gui_state.hpp"
#include "client/gui/styled_text.hpp"

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace client::gui {

enum class GuiKey : std::uint8_t {
    Escape = 0,
    Enter = 1,
    Backspace = 2,
    Delete = 3,
    Tab = 4,
    Left = 5,
    Right = 6,
    Up = 7,
    Down = 8,
    Home = 9,
    End = 10,
    PageUp = 11,
    PageDown = 12,
    F1 = 13,
    F3 = 14,
    OpenChat = 15,     // the chat binding
    OpenCommand = 16,  // the command binding
    Space = 17,
    SelectAll = 18,  // Control+A
    Copy = 19,       // Control+C
    Cut = 20,        // Control+X
};

// What the window shell runs for the GUI.
struct ClientAction {
    enum class Kind : std::uint8_t {
        Quit = 0,
        SendChat = 1,
        InventoryClosed = 4,
        Six = 6,
        OpenLink = 7,
        CopyToClipboard = 8,
        Custom = 9,  // a custom click: its id and payload, sent on as they are
    };
    Kind kind = Kind::Quit;
    std::string text;
    std::optional<nbt::NbtValue> payload;
    bool operator==(const ClientAction&) const = default;
};

// One answer of the game GUI or of a chat click.
struct GuiAction {
    enum class Kind : std::uint8_t {
        ClickSound = 0,
        Client = 1,
        Command = 2,
        OpenChat = 3,
        Link = 4,
        Clipboard = 5,
        Six = 6,
        Quit = 7,
    };
    Kind kind = Kind::ClickSound;
    std::string text;
    std::optional<ClientAction> action;
};

struct ChatScroll {
    std::int32_t offset = 0;
    std::int32_t second = 0;
    std::int32_t limit = 0;
};

struct ScrollList {
    double offset = 0;
    double content_height = 0;
    double view_height = 0;
};

struct ColouredRun {
    std::string text;
    std::uint32_t colour = 0;  // ARGB
    bool operator==(const ColouredRun&) const = default;
};
// Spans as (text, colour) runs: the style's colour made opaque, else white.
std::vector<ColouredRun> spans_to_coloured_runs(std::span<const StyledSpan> spans);

// The game GUI as input reaches it.
class GameGuiInput {
public:
    virtual ~GameGuiInput() = default;
    virtual bool screen_open() const = 0;
    // Takes a new change id: something the screen shows may have changed.
    virtual void bump_change() = 0;
    virtual std::vector<GuiAction> screen_key(GuiKey key, bool shift, bool control) = 0;
    virtual std::vector<GuiAction> screen_click(GuiPoint at, bool double_click, bool shift) = 0;
    // The button went up: ends a drag (a slider is let go) or is a plain release.
    virtual std::vector<GuiAction> screen_release() = 0;
    // Into the focused editable text field, if there is one.
    virtual void screen_text(std::string_view text, bool pasted) = 0;
    virtual ScrollList* scroll_list() = 0;  // none when the screen has no list
    virtual void update_scroll_list() = 0;
    virtual ChatScroll& chat_scroll() = 0;
    // The style of the chat text under the point (the chat laid out again
    // first when stale).
    virtual const SpanStyle* chat_style_at(GuiPoint at) = 0;
    // True when the event opened a screen.
    virtual bool apply_event(client_net::proxy::HudEvent event, bool chat_open,
                             GuiClock::time_point now) = 0;
    virtual void show_text(std::string_view text) = 0;
    virtual std::span<const KeybindName> key_names() const = 0;
};

// The client's own menus as input reaches them.
class MenuInput {
public:
    virtual ~MenuInput() = default;
    virtual std::uint8_t menu_kind() const = 0;  // 0 none, 2 the chat line, 4 the inventory
    virtual std::optional<ClientAction> key(GuiKey key, bool pressed, GuiClock::time_point now) = 0;
    virtual std::optional<ClientAction> click(bool pressed) = 0;
    virtual void scroll(float steps) = 0;
    virtual std::unique_ptr<client_net::Dialog> take_pending_dialog() = 0;
    virtual std::optional<GuiClock::time_point>& chat_opened_at() = 0;
    // Offers typed text to the chat line; true when it took it (its
    // horizontal scroll then follows).
    virtual bool chat_accepts(std::string_view text) = 0;
    virtual void open_chat_with_text(std::string_view text) = 0;
    virtual void chat_paste(std::string_view text) = 0;
    virtual void set_dialog(std::vector<ColouredRun> runs) = 0;
    virtual void clear_dialog() = 0;
    // No menu open any more; the chat line emptied when asked.
    virtual void close_menu(bool empty_chat_line) = 0;
    virtual void add_click_sound() = 0;
    virtual std::deque<ClientAction>& actions() = 0;
};

// The routing's own state beside the GUI state.
struct GuiInput {
    GuiState& state;
    MenuInput& menu;
    GameGuiInput* game = nullptr;  // installed game GUI
    std::optional<GuiClock::time_point> last_press;
};

std::optional<ClientAction> gui_key_input(GuiInput& input, GuiKey key, bool pressed,
                                          GuiClock::time_point now);
std::optional<ClientAction> gui_mouse_button(GuiInput& input, bool pressed,
                                             GuiClock::time_point now);
void gui_text_input(GuiInput& input, std::string_view text, GuiClock::time_point now);
void chat_text_input(GuiInput& input, std::string_view text, GuiClock::time_point now);
void gui_scroll(GuiInput& input, float steps);
void handle_screen_action(GuiInput& input, client_net::proxy::HudEvent event,
                          GuiClock::time_point now);
void screen_text_from_server(GuiInput& input, std::string_view text);
// Applies the answers in order, then hands out the oldest queued action.
std::optional<ClientAction> apply_gui_actions(GuiInput& input, std::vector<GuiAction> actions,
                                              GuiClock::time_point now);

}  // namespace client::gui
