#pragma once
// The chat in the lower left corner: the last hundred messages and their
// wrapped lines, fading out during play and shown whole, with a scroll bar,
// while the chat screen is open; and the text style under a point for
// clicks and hovers.

#include "client/gui/hud_math.hpp"
#include "client/gui/hud_text.hpp"
#include "client/gui/input.hpp"
#include "client/gui/layer_slots.hpp"
#include "client/gui/line_break.hpp"

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace client::gui {

inline constexpr std::size_t chat_history_limit = 100;
inline constexpr std::int32_t chat_wrap_width = 320;

struct ChatMessage {
    HudText text;
    std::uint64_t tick = 0;
};

struct ChatLine {
    StyledLine chars;
    std::uint64_t tick = 0;
};

struct ChatCache {
    std::uint64_t stamp = 0;
    float opacity = 0;
    std::vector<VisibleChatLine> visible;
};

struct HudChat {
    HudChat();
    HudChat(const HudChat&);
    HudChat& operator=(const HudChat&);
    HudChat(HudChat&&) noexcept;
    HudChat& operator=(HudChat&&) noexcept;
    ~HudChat();

    std::deque<ChatMessage> messages;  // newest first
    std::deque<ChatLine> lines;        // newest first
    // offset: lines scrolled up from the newest; second: a line arrived while
    // scrolled up; limit: the number of lines.
    ChatScroll scroll;
    bool needs_rewrap = false;
    std::vector<VisibleChatLine> visible;
    std::array<std::optional<ChatCache>, 2> caches;  // closed, open
    SpanStyle style_under_point;
};

// Wraps one message into lines at most 320 pixels wide, newest in front;
// with keep_scroll a scrolled-up chat stays on the lines it shows.
void add_chat_message(HudChat& chat, GuiTextState& text, const HudText& message, std::uint64_t tick,
                      bool keep_scroll);
// The lines again from the stored messages, oldest first; the scroll stays.
void rewrap_chat(HudChat& chat, GuiTextState& text);

// The rows to show: up to 20 open, 10 closed, the closed ones fading out
// after 180 ticks.
void select_chat_lines(HudChat& chat, bool open, std::uint64_t tick_count);
// Selects the lines and draws them into slot 6 (closed) or 8 (open),
// reusing the slot when the selection, stamp and opacity are unchanged.
// Rewraps first when asked to, renewing the stamp.
void draw_chat_element(HudChat& chat, std::uint64_t& chat_stamp, GuiTextState& text,
                       HudLayers& layers, bool open, float opacity, std::uint64_t tick_count);
void draw_chat_lines(const HudChat& chat, GuiDrawList& list, std::int32_t gui_height, bool open,
                     float opacity);

// The style of the chat text under (x, y) of the open chat, or none.
const SpanStyle* chat_style_at(HudChat& chat, GuiTextState& text, std::int32_t gui_height,
                               std::int32_t x, std::int32_t y);

}  // namespace client::gui
