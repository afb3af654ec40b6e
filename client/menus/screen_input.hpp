#pragma once
// Keys, clicks and drags on the open widget screen: focus, input values,
// and what a button does, as a response (what becomes of the screen) and
// requests for the rest of the client.

#include "client/menus/dialog_inputs.hpp"
#include "client/menus/menu_state.hpp"
#include "client/menus/widget_screen.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace client::menus {

enum class ScreenCode : std::uint8_t {
    Stay = 0,
    Back = 1,
    Close = 2,
    WaitForResponse = 3,
    QuitConfirm = 4,
    ShowDialog = 5,
};

// What a screen asks of the rest of the client. The requests that the frame
// loop carries out are its menu actions themselves; the click sound, a
// command to run and a command to suggest are the GUI's to turn into them.
namespace screen_request {
struct ClickSound {
    bool operator==(const ClickSound&) const = default;
};
struct RunCommand {
    std::string command;  // without its leading "/"
    bool operator==(const RunCommand&) const = default;
};
struct SuggestCommand {
    std::string command;
    bool operator==(const SuggestCommand&) const = default;
};
using Custom = menu_action::DialogCustomAction;
using OpenUrl = menu_action::OpenUrl;
using CopyToClipboard = menu_action::CopyToClipboard;
using Respawn = menu_action::Respawn;
using Leave = menu_action::Quit;
}  // namespace screen_request
using ScreenRequest =
    std::variant<screen_request::ClickSound, screen_request::Custom, screen_request::RunCommand,
                 screen_request::SuggestCommand, screen_request::OpenUrl,
                 screen_request::CopyToClipboard, screen_request::Respawn, screen_request::Leave>;

struct ScreenResponse {
    ScreenCode code = ScreenCode::Stay;
    std::shared_ptr<const client_net::Dialog> dialog;  // with ShowDialog
    std::vector<ScreenRequest> requests;
};

// ---- input ------------------------------------------------------------------

// The requests a click event makes: a link, a command run or suggested
// (without its leading "/"), a copy, a custom action. Other events (a page
// change, a dialog to show) make none.
void append_click_requests(std::vector<ScreenRequest>& requests,
                           const client_net::SpanClickEvent& event);

ScreenResponse run_dialog_event(const WidgetScreen& screen,
                                std::optional<client_net::SpanClickEvent> event,
                                std::uint8_t after);
std::optional<ScreenResponse> activate_widget(WidgetScreen& screen, gui::GuiTextState& text,
                                              std::uint64_t index, std::optional<CursorPoint> click,
                                              bool shift);
ScreenResponse screen_key_action(WidgetScreen& screen, gui::GuiTextState& text, GuiKey key,
                                 bool shift, bool ctrl, double now);
ScreenResponse screen_click_widget(WidgetScreen& screen, gui::GuiTextState& text, std::int32_t x,
                                   std::int32_t y, bool double_click, bool shift, double now);
// Typed (or pasted) text for the focused text input; false when no text
// input has the focus.
bool screen_text_input(WidgetScreen& screen, gui::GuiTextState& text, std::string_view typed,
                       bool pasted);
void drag_focused_widget(WidgetScreen& screen, gui::GuiTextState& text, std::int32_t x);
// The mouse button let go: the drag ends, and a slider let go after a drag
// clicks.
std::optional<ScreenResponse> screen_release(WidgetScreen& screen);

// The one set of rules for which screen is open. The caller owns the slot
// (`open`) and does what opening or closing means for the rest of the GUI.

bool is_death_screen(const WidgetScreen& screen);
// What becomes of the open screen: back to its parent (a death screen and
// its confirmation close instead), closed, or replaced by the next screen,
// which keeps the current screen's parent.
void apply_screen_response(std::optional<WidgetScreen>& open, const ScreenResponse& response);
// The screen a server dialog opens in place of the open one: over a death
// screen or its confirmation it goes back to that screen, over a dialog or
// the waiting screen it goes back where that one would. Takes what it keeps
// out of `open`.
WidgetScreen server_dialog_screen(std::optional<WidgetScreen>& open,
                                  std::shared_ptr<const client_net::Dialog> dialog);
// The server took its dialog back: an open dialog gives way to its parent
// (or closes); any other screen stays. True when the open screen changed.
bool clear_server_dialog(std::optional<WidgetScreen>& open);
// The player is back: a death screen or its confirmation closes, and a
// dialog over one no longer leads back to it. True when a screen closed.
bool drop_death_screen(std::optional<WidgetScreen>& open);
// One 50 ms tick of the open screen: the death screen's buttons wake after
// 20 ticks, the quit confirmation's count down, the waiting screen's label
// changes once a second.
void screen_gui_tick(WidgetScreen& screen);

// What the GUI does with a response's requests: menu actions for the frame
// loop, click sounds counted, a suggested command opening the chat line.
void queue_screen_requests(MenuState& state, const std::vector<ScreenRequest>& requests,
                           MenuClock::time_point now);

}  // namespace client::menus
