#pragma once
// The menus' chat log: chat and system texts wrapped to 320 GUI pixels,
// newest first, at most 100 lines; drawn above the chat line while it is
// open and as lines that fade at the bottom left while it is closed.
// Times are chat ticks (milliseconds since the menu state began / 50).

#include "client/gui/menu_text.hpp"

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace client::menus {

inline constexpr std::size_t chat_log_capacity = 100;
inline constexpr std::int32_t chat_log_width = 320;
// Lines the open log shows at once (the closed log shows half as many).
inline constexpr std::uint64_t open_chat_rows = 20;
inline constexpr std::uint64_t closed_chat_rows = 10;

struct ChatLine {
    std::string text;  // one wrapped line, without formatting codes
    std::uint64_t time = 0;
};

struct ChatLog {
    std::deque<ChatLine> lines;  // newest at the front
    std::uint64_t scroll = 0;    // newest lines hidden below the open view
    bool new_below = false;      // lines arrived while scrolled up
};

// Section-sign codes (the sign and the code point after it) taken out.
std::string strip_formatting_codes(std::string_view text);

void push_chat_text(ChatLog& log, const gui::MenuFont& font, std::string_view text,
                    std::uint64_t now, bool chat_open);

// `gui_height` is the GUI height in GUI pixels, `opacity` the chat opacity
// setting.
void draw_chat_log(gui::MenuTextBatch& batch, const gui::MenuFont& font, std::int32_t gui_height,
                   const ChatLog& log, std::uint64_t now, bool chat_open, float opacity);

// The fade of a line of this age while the log is closed: 1 up to 180
// ticks, falling to 0 at 200.
double chat_fade_factor(std::uint64_t time, std::uint64_t now);
// When the closed log looks different next: none while no line of the
// newest ten is still fading in or out.
std::optional<std::uint64_t> chat_fade_deadline(const ChatLog& log, std::uint64_t now);

}  // namespace client::menus
