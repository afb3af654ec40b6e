/*
 * Edits the chat input line, steps through its history and scrolls the chat log by key. Text is
 * held as code points and the cursor counts code points, while the length limit counts UTF-16
 * units. Typed, pasted, recalled and prefilled text all enter through chat_line_insert, which
 * filters and limits it. A history position equal to the history size stands for the line being
 * typed. The edits do not keep the cursor in view, so chat_line_fit_view has to run after them.
 */
#include "client/menus/chat_line.hpp"

#include "client-net/text/helpers.hpp"
#include "client/fonts/font_store.hpp"
#include "platform/base/text.hpp"

#include <algorithm>

namespace client::menus {

namespace {

// Code points above U+FFFF take a surrogate pair in UTF-16, so U+1F600 counts as 2.
std::size_t utf16_units(char32_t cp) {
    return cp > 0xFFFF ? 2 : 1;
}

std::size_t utf16_length(const std::vector<char32_t>& text) {
    std::size_t n = 0;
    for (char32_t cp : text) n += utf16_units(cp);
    return n;
}

float advance(const gui::MenuFont& font, char32_t cp) {
    return gui::menu_glyph(font, cp).advance;
}

}  // namespace

std::string chat_line_utf8(const ChatLineEditor& editor) {
    std::string out;
    for (char32_t cp : editor.text) platform::text::append_utf8(out, cp);
    return out;
}

bool chat_line_insert(ChatLineEditor& e, std::string_view text) {
    const std::size_t used = utf16_length(e.text);
    // The test keeps the unsigned subtraction from wrapping when the line is already over the
    // limit.
    std::size_t budget = used > chat_line_limit ? 0 : chat_line_limit - used;
    e.cursor = std::min<std::uint64_t>(e.cursor, e.text.size());
    bool inserted = false;
    for (char32_t cp : fonts::code_points_of(text)) {
        // Control characters and the section sign (0xA7) are skipped without using up the budget.
        if (cp < 32 || cp == 127 || cp == 0xA7) continue;
        // Insertion stops at the first character that does not fit, even if a later, shorter one
        // would: with 1 unit left, a character that needs 2 ends it.
        if (budget == 0 || (cp > 0xFFFF && budget < 2)) break;
        e.text.insert(e.text.begin() + static_cast<std::ptrdiff_t>(e.cursor), cp);
        ++e.cursor;
        budget -= utf16_units(cp);
        inserted = true;
    }
    return inserted;
}

bool chat_line_history_step(ChatLineEditor& e, int d) {
    const std::uint64_t p = e.history_pos, n = e.history.size();
    const std::uint64_t q = d < 0 ? (p == 0 ? 0 : p - 1) : std::min(p + 1, n);
    if (q == p) return false;
    // Leaving the typed line saves it before the text is cleared, so stepping back down to the end
    // restores it. With 3 entries, Up goes from position 3 to 2 and Down returns to 3.
    if (p == n) e.saved_line = chat_line_utf8(e);
    e.history_pos = q;
    e.text.clear();
    e.cursor = 0;
    const std::string entry = q == n ? e.saved_line : e.history[q];
    chat_line_insert(e, entry);
    return true;
}

void chat_line_fit_view(ChatLineEditor& e, const gui::MenuFont& font, std::int32_t gui_width) {
    const float w = static_cast<float>(gui_width) - 4;
    const std::uint64_t length = e.text.size();
    const std::uint64_t s = std::min(e.first_visible, length);
    const std::uint64_t k = e.cursor;
    // Counts the glyphs from the first visible one that fit whole in the width.
    std::uint64_t fit = length - s;
    float room = w;
    for (std::uint64_t i = s; i < length; ++i) {
        room -= advance(font, e.text[i]);
        if (room < 0) {
            fit = i - s;
            break;
        }
    }
    std::uint64_t g = s;
    // With the cursor at the left edge, the view moves back by as many glyphs as fit at the end of
    // the text, so that text before the cursor shows. With 30 glyphs, a cursor at 12 and 10
    // fitting, the view starts at 2.
    if (s == k) {
        std::uint64_t tail = length;
        float sum = 0;
        for (std::uint64_t i = length; i > 0; --i) {
            sum += advance(font, e.text[i - 1]);
            if (sum > w) {
                tail = length - i;
                break;
            }
        }
        g = s > tail ? s - tail : 0;
    }
    // A cursor past the right edge pulls the view along: from start 0 with 10 glyphs fitting, a
    // cursor at 14 gives start 4. In that case g equals s, so the sum comes down to k - fit. A
    // cursor left of the view becomes its start.
    std::uint64_t first = s + fit < k ? k - fit - s + g : std::min(k, g);
    e.first_visible = std::min(first, length);
}

// Leaves the editor's text and history position untouched; chat_line_open resets both.
std::optional<std::string> chat_line_submit(ChatLineEditor& e) {
    std::string out;
    std::size_t units = 0;
    bool in_word = false, full = false;
    for (std::size_t i = 0; i < e.text.size() && !full; ++i) {
        const char32_t cp = e.text[i];
        if (client_net::text::is_unicode_white_space(cp)) {
            in_word = false;
            continue;
        }
        // A space is added when the next word begins, not when a blank is met, so "  a   b "
        // becomes "a b".
        if (!in_word && !out.empty()) {
            if (units + 1 > chat_line_limit) break;
            out += ' ';
            ++units;
        }
        in_word = true;
        if (units + utf16_units(cp) > chat_line_limit) {
            full = true;
            break;
        }
        platform::text::append_utf8(out, cp);
        units += utf16_units(cp);
    }
    if (out.empty()) return std::nullopt;
    // A repeat of the newest entry is not stored again. At capacity the oldest entry makes room.
    if (e.history.empty() || e.history.back() != out) {
        if (e.history.size() >= chat_history_capacity) e.history.pop_front();
        e.history.push_back(out);
    }
    return out;
}

void chat_line_open(ChatLineEditor& e, std::string_view text, MenuClock::time_point when) {
    e.text.clear();
    e.cursor = 0;
    e.first_visible = 0;
    chat_line_insert(e, text);
    // Set to the end of the history, so the first Up recalls the newest entry.
    e.history_pos = e.history.size();
    e.saved_line.clear();
    e.opened_at = when;
}

bool chat_paste_text(ChatLineEditor& e, std::optional<MenuClock::time_point>& opening_key_time,
                     std::string_view text, MenuClock::time_point now) {
    // The time is cleared whatever happens next, so it can hold back one text at most.
    const std::optional<MenuClock::time_point> opened =
        std::exchange(opening_key_time, std::nullopt);
    // Text arriving less than 10 ms after the opening key, or timed before it, is dropped: 4 ms is
    // refused, 10 ms is inserted.
    if (opened && (now < *opened || now - *opened < std::chrono::milliseconds(10))) return false;
    return chat_line_insert(e, text);
}

// Returns whether the key changed anything, be it the text, the cursor or the log's scroll state.
bool chat_line_key(ChatLineEditor& e, ChatLog& log, ChatLineKey key) {
    const std::uint64_t length = e.text.size();
    const std::uint64_t cursor = e.cursor;
    const std::uint64_t lines = log.lines.size();
    const std::uint64_t max_scroll = lines > open_chat_rows ? lines - open_chat_rows : 0;
    switch (key) {
        case ChatLineKey::Backspace:
            if (cursor == 0 || cursor > length) return false;
            e.cursor = cursor - 1;
            e.text.erase(e.text.begin() + static_cast<std::ptrdiff_t>(e.cursor));
            return true;
        case ChatLineKey::Delete:
            if (cursor >= length) return false;
            e.text.erase(e.text.begin() + static_cast<std::ptrdiff_t>(cursor));
            return true;
        case ChatLineKey::Left:
            e.cursor = cursor == 0 ? 0 : std::min(cursor - 1, length);
            break;
        case ChatLineKey::Right:
            e.cursor = std::min(cursor + 1, length);
            break;
        case ChatLineKey::Home:
            e.cursor = 0;
            break;
        case ChatLineKey::End:
            e.cursor = length;
            break;
        case ChatLineKey::Up:
            return chat_line_history_step(e, -1);
        case ChatLineKey::Down:
            return chat_line_history_step(e, +1);
        case ChatLineKey::PageUp: {
            const std::uint64_t before = log.scroll;
            const bool below = log.new_below;
            log.scroll = std::min(log.scroll + 19, max_scroll);
            if (lines <= open_chat_rows) log.new_below = false;
            return log.scroll != before || below != log.new_below;
        }
        case ChatLineKey::PageDown: {
            const std::uint64_t before = log.scroll;
            const bool below = log.new_below;
            // The comparison avoids unsigned wraparound: 25 scrolls to 6, and 12 goes to 0.
            // Reaching 0 also clears new_below.
            log.scroll = std::min(log.scroll > 19 ? log.scroll - 19 : 0, max_scroll);
            if (log.scroll == 0) log.new_below = false;
            return log.scroll != before || below != log.new_below;
        }
    }
    return e.cursor != cursor;
}

}  // namespace client::menus
