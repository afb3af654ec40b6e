#pragma once
// The game GUI as input reaches it (its screen, its chat view and the HUD
// events), and the answers of its screens.

#include "client/gui/gui_key.hpp"
#include "client/gui/gui_state.hpp"
#include "client/gui/styled_text.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace client_net::proxy {
struct HudEvent;
}

namespace client::gui {

// One answer of a game GUI screen.
struct GuiAction {
    enum class Kind : std::uint8_t {
        ClickSound = 0,
        Command = 2,
        OpenChat = 3,
        Link = 4,
        Clipboard = 5,
        Six = 6,
        Quit = 7,
    };
    Kind kind = Kind::ClickSound;
    std::string text;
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

}  // namespace client::gui
