#pragma once
// The chat line: an editable line of code points with a history of the
// lines sent, kept within 256 UTF-16 code units as the server allows.

#include "client/gui/menu_text.hpp"
#include "client/menus/chat_log.hpp"

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace client::menus {

using MenuClock = std::chrono::steady_clock;

inline constexpr std::size_t chat_line_limit = 256;  // UTF-16 code units
inline constexpr std::size_t chat_history_capacity = 100;

struct ChatLineEditor {
    std::vector<char32_t> text;
    std::uint64_t cursor = 0;
    std::uint64_t first_visible = 0;
    std::deque<std::string> history;  // oldest first
    std::string saved_line;           // what was typed before walking the history
    MenuClock::time_point opened_at{};
    std::uint64_t history_pos = 0;  // history length while the saved line shows
};

std::string chat_line_utf8(const ChatLineEditor& editor);

// Inserts at the cursor, leaving out control characters, DEL and the
// section sign; stops where the limit is reached. True when anything went in.
bool chat_line_insert(ChatLineEditor& editor, std::string_view text);
// d < 0: an older line, d > 0: a newer one (the saved line after the newest).
bool chat_line_history_step(ChatLineEditor& editor, int d);
// Scrolls the view so that the cursor stays visible in `gui_width` - 4 pixels.
void chat_line_fit_view(ChatLineEditor& editor, const gui::MenuFont& font, std::int32_t gui_width);

// Enter: the words joined by single spaces and cut to the limit; a line
// not empty is added to the history (unless it repeats the newest) and is
// the text to send.
std::optional<std::string> chat_line_submit(ChatLineEditor& editor);

// Empties the line, puts `text` in and starts a new walk through the history.
void chat_line_open(ChatLineEditor& editor, std::string_view text, MenuClock::time_point when);

// Typed text while the line is open. The character of the key that opened
// the line arrives as text right after it: text within 10 ms of that key
// (or with the clock gone backwards) is dropped. `opening_key_time` is
// taken and cleared.
bool chat_paste_text(ChatLineEditor& editor, std::optional<MenuClock::time_point>& opening_key_time,
                     std::string_view text, MenuClock::time_point now);

enum class ChatLineKey : std::uint8_t {
    Backspace,
    Delete,
    Left,
    Right,
    Home,
    End,
    Up,
    Down,
    PageUp,
    PageDown,
};
// An editing key; true when the line or the log's scroll changed.
bool chat_line_key(ChatLineEditor& editor, ChatLog& log, ChatLineKey key);

}  // namespace client::menus
