#pragma once
// The game GUI as input reaches it: its chat view and the HUD events.

#include "client/gui/gui_state.hpp"
#include "client/gui/styled_text.hpp"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace client_net::proxy {
struct HudEvent;
}

namespace client::gui {

struct ChatScroll {
    std::int32_t offset = 0;
    std::int32_t second = 0;
    std::int32_t limit = 0;
};

struct ColouredRun {
    std::string text;
    std::uint32_t colour = 0;  // ARGB
    bool operator==(const ColouredRun&) const = default;
};
// Spans as (text, colour) runs: the style's colour made opaque, else white.
std::vector<ColouredRun> spans_to_coloured_runs(std::span<const StyledSpan> spans);

// The game GUI as input reaches it: its chat view and the HUD events. Its
// screens are the client's widget screens, which the client routes itself.
class GameGuiInput {
public:
    virtual ~GameGuiInput() = default;
    // Takes a new change id: something the HUD shows may have changed.
    virtual void bump_change() = 0;
    virtual ChatScroll& chat_scroll() = 0;
    // The style of the chat text under the point (the chat laid out again
    // first when stale).
    virtual const SpanStyle* chat_style_at(GuiPoint at) = 0;
    virtual void apply_event(client_net::proxy::HudEvent event, bool chat_open,
                             GuiClock::time_point now) = 0;
};

}  // namespace client::gui
